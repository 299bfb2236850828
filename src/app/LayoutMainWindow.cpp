// LayoutMainWindow: the window's fixed size, the movie over all of it, the panels at their places
// (under the movie until a show command raises one) and the skin.
#include "app/frmMain.h"
#include "platform/movie/MovieControl.h"
#include "platform/skin/SkinEngine.h"

namespace {
constexpr int kWindowWidth = 700;
constexpr int kWindowHeight = 603;
}

void frmMain::LayoutMainWindow()
{
    Flash->move(0, 0);
    Flash->raise();
    Flash->resize(kWindowWidth, kWindowHeight);
    setFixedSize(kWindowWidth, kWindowHeight);
    Flash->LoadMovie(0, programFolder_ + QStringLiteral("/Main.swf"));

    trackPanel.frMain->move(180, 235);
    cdDrivePanel.frCDInfo->move(180, 180);
    formatPanel.frFileFormat->move(180, 180);
    generalOptions.frGeneralOptions->move(180, 180);

    SkinEngine->LoadSkin(programFolder_ + QStringLiteral("/Skin.skf"));
    SkinEngine->SkinWindow(trackPanel.frMain, 2);
    SkinEngine->SkinWindow(cdDrivePanel.frCDInfo, 1);
    SkinEngine->SkinWindow(generalOptions.frGeneralOptions, 1);
    SkinEngine->SkinWindow(formatPanel.frFileFormat, 1);
    SkinEngine->SkinListWindow(trackPanel.lsTracks, 0);
    SkinEngine->ApplySkin();

    // Three-dimensional appearance of the track list.
    trackPanel.lsTracks->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}
