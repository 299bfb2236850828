// StartHook and StopHook of the main window: find the movie player among the window's own children
// and install or remove the hook. A window without a player goes on without the hook.
#include "app/frmMain.h"
#include "app/modhook.h"

void frmMain::StartHook()
{
    modhook::FlashPlayerWindow = modhook::findPlayerWindow(this);
    if (modhook::FlashPlayerWindow)
        modhook::HookWindow(modhook::FlashPlayerWindow, true);
}

void frmMain::StopHook()
{
    modhook::FlashPlayerWindow = modhook::findPlayerWindow(this);
    if (modhook::FlashPlayerWindow)
        modhook::HookWindow(modhook::FlashPlayerWindow, false);
}
