#include "app/frmMain.h"
#include "rip/frmRipp.h"

void frmMain::openRippingWindow()
{
    frmRipp window(*this);
    window.exec();
}
