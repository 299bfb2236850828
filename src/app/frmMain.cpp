#include "app/frmMain.h"

#include "platform/audio/modBass.h"
#include "platform/movie/MovieControl.h"
#include "platform/skin/SkinEngine.h"

#include <QCloseEvent>

frmMain::frmMain(const QString& programFolder, const platform::Twips& twips)
    : programFolder_(programFolder)
    , twips_(twips)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tamberlyn"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    // Initialize: the skin engine lives as long as the window.
    SkinEngine = std::make_unique<platform::SkinEngine>();
    SkinEngine->SetEngineOptionA(2);
    SkinEngine->SetEngineOptionB(1);

    createControls();
    connectControls();
}

frmMain::~frmMain() = default;

void frmMain::createControls()
{
    // Controls placed on the window itself, then the panels; the movie is created last and
    // raised above them all by the layout.
    commandButtons.build(this, twips_);
    trackPanel.build(this, twips_);
    cdDrivePanel.build(this, twips_);
    formatPanel.build(this, twips_);
    generalOptions.build(this, twips_);

    Flash = new platform::MovieControl(this);

    tmrPlaybackPosition = new QTimer(this);
    tmrPlaybackPosition->setObjectName(QStringLiteral("tmrPlaybackPosition"));
    tmrPlaybackPosition->setInterval(50);
}

void frmMain::connectControls()
{
    connect(Flash, &platform::MovieControl::FSCommand, this, &frmMain::Flash_FSCommand);
    connect(tmrPlaybackPosition, &QTimer::timeout, this, &frmMain::tmrPlaybackPosition_Timer);
    connect(cdDrivePanel.cmbCDDrives, &QComboBox::activated, this, [this] { cmbCDDrives_Click(); });
    for (std::size_t index = 0; index < commandButtons.cmdButton.size(); ++index) {
        if (QPushButton* button = commandButtons.cmdButton[index])
            connect(button, &QPushButton::clicked, this, [this, index] { cmdButton_Click(int(index)); });
    }
    connectPlaybackControls();
    connectSettingsControls();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!shutDown_) {
        shutDown_ = true;
        for (int drive = 0; drive <= LastDriveIndex; ++drive)
            bass::BASS_CD_Door(bass::DWORD(drive), bass::kDoorUnlock);
        bass::BASS_Stop();
        bass::BASS_Free();
        StopHook();
        tmrPlaybackPosition->stop();
    }
    event->accept();
}
