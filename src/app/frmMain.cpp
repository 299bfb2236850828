#include "app/frmMain.h"

#include "app/Keyboard.h"
#include "views/ControlDescriptions.h"

#include "platform/audio/modBass.h"
#include "platform/movie/MovieControl.h"
#include "platform/skin/SkinEngine.h"
#include "rip/EncoderCheck.h"
#include "rip/WindowDisabled.h"
#include "settings/ReadOffsets.h"

#include <QCloseEvent>

#include <algorithm>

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
    createSubsystems();
    connectControls();
    keyboard_ = new app::Keyboard(*this);
}

frmMain::~frmMain()
{
    // Hidden while the subsystems still live: a text box that loses the focus now reports it to
    // the track list, which goes before the controls do.
    hide();
}

void frmMain::createControls()
{
    // Controls placed on the window itself, then the panels; the movie is created last and
    // raised above them all by the layout.
    commandButtons.build(this, twips_);
    trackPanel.build(this, twips_);
    cdDrivePanel.build(this, twips_);
    formatPanel.build(this, twips_);
    generalOptions.build(this, twips_);
    views::describeControls(trackPanel, cdDrivePanel, formatPanel, generalOptions);

    Flash = new platform::MovieControl(this);

    tmrPlaybackPosition = new QTimer(this);
    tmrPlaybackPosition->setObjectName(QStringLiteral("tmrPlaybackPosition"));
    tmrPlaybackPosition->setInterval(50);
}

void frmMain::createSubsystems()
{
    trackList_ = std::make_unique<cd::TrackList>(state, trackPanel, *Flash);
    playback_ = std::make_unique<playback::Playback>(state, trackPanel, *trackList_);
    extractors_ = std::make_unique<rip::Extractors>(
        state, [this] { return std::make_shared<rip::WindowDisabled>(this); }, this, programFolder_);
    network_ = std::make_unique<platform::net::NetworkService>();
    database_ = std::make_unique<accuraterip::DatabaseClient>(*network_);
    discLookup_ = std::make_unique<lookup::DiscLookup>(*network_);
    releaseLookup_ = std::make_unique<cd::ReleaseLookup>(*trackList_, *discLookup_, this);
    trackList_->setDiscChangedHandler(
        [this](const std::optional<bass::CdToc>& toc, const QString& key) { releaseLookup_->discChanged(toc, key); });
    settingsControls_ = std::make_unique<settings::SettingsControls>(*this, formatPanel, generalOptions);
    driveList_ = std::make_unique<cd::DriveList>(
        state, cdDrivePanel, commandButtons, *trackList_,
        cd::DriveList::Playback{[this](int track) { PlayTrack(track); }, [this] { FadeOutPlayback(); }});
    statusPoll_ = std::make_unique<cd::StatusPoll>(state, cdDrivePanel, trackPanel, *trackList_, *tmrPlaybackPosition);
    faceStatus_ =
        std::make_unique<app::FaceStatus>(state, *trackList_, *cdDrivePanel.chkRWFlags[cd::kBoxDriveIsOpen], *Flash);
}

rip::RipWindowParts frmMain::ripWindowParts()
{
    rip::RipPlan plan = takeRipPlan();
    // Lookups off: no connection is opened at all.
    network_->setEnabled(plan.onlineLookups);
    rip::ProofServices proof;
    proof.database = database_.get();
    proof.keptOffsets = [](const QString& driveName) {
        const settings::DriveReadOffsets kept = settings::storedReadOffsets(driveName);
        return rip::KeptReadOffsets{kept.user, kept.found};
    };
    proof.keepFoundOffset = [](const QString& driveName, int samples) {
        settings::storeFoundReadOffset(driveName, samples);
    };
    return {*this,           state,          *statusPoll_,
            *trackList_,     trackPanel,     *extractors_,
            std::move(plan), programFolder_, SkinEngine ? SkinEngine->styleSheet() : QString(),
            std::move(proof)};
}

rip::TrackResult frmMain::extractFileAs(rip::RipFormat format, int track, int wmaBitrate)
{
    rip::RipPlan plan = takeRipPlan();
    plan.format = format;
    if (format == rip::RipFormat::Wma)
        plan.wmaBitrate = wmaBitrate;
    return extractors_->extractFile(rip::stepFor(plan, track));
}

void frmMain::openRippingWindow()
{
    // A missing encoder is named before the window makes its folder and before any track is read.
    if (!rip::encoderInstalled(takeRipPlan()))
        return;
    frmRipp window(ripWindowParts());
    window.exec();
}

void frmMain::connectControls()
{
    // Lookups off: no connection is opened at all, for the disc's texts as for the rip's checks.
    connect(generalOptions.chkOnlineLookups, &QCheckBox::toggled, this, [this](bool on) { network_->setEnabled(on); });
    connect(trackPanel.actLookUpDisc, &QAction::triggered, this, [this] { releaseLookup_->lookUpAgain(); });
    connect(Flash, &platform::MovieControl::FSCommand, this, &frmMain::Flash_FSCommand);
    connect(tmrPlaybackPosition, &QTimer::timeout, this, &frmMain::tmrPlaybackPosition_Timer);
    connect(cdDrivePanel.cmbCDDrives, &QComboBox::activated, this, [this] {
        cmbCDDrives_Click();
        // The General panel's own read offset is the chosen drive's.
        modSettings::LoadOwnReadOffset(settingsStore_);
    });
    for (std::size_t index = 0; index < commandButtons.cmdButton.size(); ++index) {
        if (QPushButton* button = commandButtons.cmdButton[index])
            connect(button, &QPushButton::clicked, this, [this, index] { cmdButton_Click(int(index)); });
    }
    playback_->connectControls();
    settingsControls_->connectControls();
}

QWidget* frmMain::raisedPanel() const
{
    const std::array<const QWidget*, 4> panels{trackPanel.frMain, cdDrivePanel.frCDInfo, formatPanel.frFileFormat,
                                               generalOptions.frGeneralOptions};
    // Children are kept in stacking order, the topmost last.
    const QObjectList& children = this->children();
    const qsizetype face = children.indexOf(Flash);
    for (qsizetype index = children.size() - 1; index > face; --index) {
        auto* widget = qobject_cast<QWidget*>(children[index]);
        if (widget && !widget->isHidden() && std::find(panels.begin(), panels.end(), widget) != panels.end())
            return widget;
    }
    return nullptr;
}

bool frmMain::focusNextPrevChild(bool next)
{
    return keyboard_ ? keyboard_->moveFocus(next) : QWidget::focusNextPrevChild(next);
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
