#include "rip/frmRipp.h"

#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/notify/DesktopNotice.h"
#include "platform/shell/DesktopShell.h"
#include "rip/RipNaming.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <algorithm>
#include <optional>

frmRipp::frmRipp(const rip::RipWindowParts& parts)
    : QDialog(&parts.owner)
    , parts_(parts)
    , job_(parts.state, parts.extractors, parts.plan, &parts.owner, parts.programFolder, parts.proof)
{
    setObjectName(QStringLiteral("frmRipp"));
    setWindowTitle(QStringLiteral("Ripping In Progress..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::WindowModal);
    setFixedSize(kOuterSize); // until the window manager tells the frame's size
    setStyleSheet(parts_.styleSheet);
    createControls();
    job_.setEnding({[this](const QString& title, const QString& text) {
                        // The job is done (its box comes next): nothing is read any more.
                        tmrPace->stop();
                        lblPace->setCaption(QString());
                        // A user looking at the program sees the box; one elsewhere gets a notice.
                        const QWidget* active = QApplication::activeWindow();
                        if (active != this && active != &parts_.owner)
                            platform::notify::notifyDesktop(title, text);
                    },
                    [](const QString& path) { platform::openDocument(path); }});
    Form_Load();
}

frmRipp::~frmRipp()
{
    parts_.poll.showRipProgressOn(nullptr);
    parts_.state.Ripping = false;
}

bool frmRipp::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // The window manager frames the window after it is shown and may change the frame later.
    if (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)
        fitFrame();
    // Under X the frame's size is learnt after the window manager has framed the window, and no
    // event of this window says when: look again a few times.
    if (event->type() == QEvent::Show) {
        for (const int milliseconds : {50, 200, 600, 1500})
            QTimer::singleShot(milliseconds, this, [this] { fitFrame(); });
    }
    return handled;
}

void frmRipp::fitFrame()
{
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize client = (kOuterSize - frame).expandedTo(QSize(200, 100));
    if (client == size())
        return;
    setFixedSize(client);
    // Top edges shrink with the client height, so the Stop button stays whole below a title bar.
    const double scale = std::min(1.0, client.height() / double(kOuterSize.height()));
    const auto top = [scale](int designed) { return int(designed * scale); };
    lblRip->move(lblRip->x(), top(10));
    prgRipper->move(prgRipper->x(), top(42));
    lblRippingPath->move(lblRippingPath->x(), top(74));
    cmdStop->move(cmdStop->x(), std::min(top(118), client.height() - cmdStop->height() - 1));
    // The added texts end inside the client area, whatever the frame took of its width.
    const int right = client.width() - 6;
    lblTrackTitle->setGeometry(lblTrackTitle->x(), lblRip->y(), right - lblTrackTitle->x(), lblTrackTitle->height());
    const int besideStop = cmdStop->y() + (cmdStop->height() - lblPace->height()) / 2;
    lblJobProgress->move(lblJobProgress->x(), besideStop);
    lblPace->setGeometry(lblPace->x(), besideStop, right - lblPace->x(), lblPace->height());
}

void frmRipp::createControls()
{
    lblRip = new SCLabel(QStringLiteral("Ripping Track Number:"), this);
    lblRip->setObjectName(QStringLiteral("lblRip"));
    lblRip->setGeometry(15, 10, 170, 15);
    prgRipper = new QProgressBar(this);
    prgRipper->setObjectName(QStringLiteral("prgRipper"));
    prgRipper->setGeometry(6, 42, 398, 24);
    prgRipper->setRange(0, 100);
    prgRipper->setValue(0);
    lblRippingPath = new SCLabel(this);
    lblRippingPath->setObjectName(QStringLiteral("lblRippingPath"));
    lblRippingPath->setGeometry(10, 74, 394, 32);
    lblRippingPath->setWordWrap(true);
    cmdStop = new QPushButton(QStringLiteral("&Stop"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setGeometry(156, 118, 89, 27);
    connect(cmdStop, &QPushButton::clicked, this, &frmRipp::cmdStop_Click);

    // The texts added to the designed window share its rows: the title beside the track number,
    // the job's progress and pace either side of Stop.
    lblTrackTitle = SCLabel::place(this, QString(), QRect(190, 10, 214, 15), "lblTrackTitle");
    lblJobProgress = SCLabel::place(this, QString(), QRect(10, 124, 140, 15), "lblJobProgress");
    lblPace = SCLabel::place(this, QString(), QRect(251, 124, 153, 15), "lblPace");
    lblPace->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tmrPace = new QTimer(this);
    tmrPace->setObjectName(QStringLiteral("tmrPace"));
    tmrPace->setInterval(500); // runs in the job's event pumps: at least once a second
    connect(tmrPace, &QTimer::timeout, this, &frmRipp::showPace);

    tmrRipp = new QTimer(this);
    tmrRipp->setObjectName(QStringLiteral("tmrRipp"));
    tmrRipp->setInterval(1000);
    connect(tmrRipp, &QTimer::timeout, this, [this] {
        tmrRipp->stop(); // once only
        RunRipJob();
    });
}

void frmRipp::Form_Load()
{
    parts_.state.Ripping = true;
    parts_.poll.showRipProgressOn(prgRipper);
    const QString folder = job_.plan().folder;
    lblRippingPath->setCaption(QStringLiteral("Ripping Path:") + folder);
    // The last component only; a folder that exists is fine. A text that names no folder (empty,
    // or cut short by a NUL where the system reads it) is left alone: the job refuses it.
    if (rip::namesAFolder(folder))
        QDir().mkdir(folder);
    tmrRipp->start();
}

void frmRipp::reject()
{
    if (finished_)
        QDialog::reject();
}

void frmRipp::cmdStop_Click()
{
    // The question box runs events while it is open: the job must not start inside it. A job not
    // yet started waits for the answer and then starts, at once ending with 0 ripped after a Yes.
    const bool waiting = tmrRipp->isActive();
    tmrRipp->stop();
    const platform::MessageAnswer answer = platform::showMessageBox(
        {QStringLiteral("Are you sure that you want to cancel the ripping process?"), QStringLiteral("Are you sure?"),
         platform::MessageIcon::Question, platform::MessageButtons::YesNo});
    if (answer == platform::MessageAnswer::Yes) {
        StopConfirmed = true;
        parts_.state.CancelRequested = true;
    }
    if (waiting)
        tmrRipp->start();
}

void frmRipp::RunRipJob()
{
    if (started_)
        return; // once per window
    started_ = true;
    for (int pump = 0; pump < 5; ++pump)
        QCoreApplication::processEvents();

    const auto rowAt = [this](int row) -> std::optional<rip::RipJobView::Row> {
        const QTreeWidgetItem* item = parts_.trackPanel.lsTracks->topLevelItem(row);
        if (!item)
            return std::nullopt;
        return rip::RipJobView::Row{parts_.tracks.trackOfRow(row), item->checkState(cd::kColumnTrack) == Qt::Checked};
    };
    // The job's size: the checked rows as they stand now (the main window is held while it runs).
    qint64 jobBytes = 0;
    for (int row = 0; row < parts_.tracks.rowCount(); ++row) {
        if (const std::optional<rip::RipJobView::Row> at = rowAt(row); at && at->checked) {
            ++jobTracks_;
            jobBytes +=
                std::max(bass::BASS_CD_GetTrackLength(bass::DWORD(parts_.state.DriveIndex), bass::DWORD(at->track)), 0);
        }
    }
    pace_.emplace(jobBytes, job_.plan().testAndCopy ? 2 : 1);
    clock_.start();
    tmrPace->start();

    job_.run({[this] { return parts_.tracks.rowCount(); }, rowAt, [this] { return StopConfirmed; },
              [this](int track) { showTrack(track); },
              [this](const QString& activity) {
                  // Longer than the track caption the label is sized for; the window has the room.
                  lblRip->resize(prgRipper->width() - 9, lblRip->height());
                  lblRip->setCaption(activity);
              }});
    tmrPace->stop();
    finish();
}

void frmRipp::showTrack(int track)
{
    lblRip->resize(170, lblRip->height()); // back to its designed size, beside the title
    lblRip->setCaption(QStringLiteral("Ripping Track Number:") + QString::number(track + 1));
    const std::vector<QString>& titles = job_.plan().tags.trackTitles;
    const QString title = track >= 0 && std::size_t(track) < titles.size() ? titles[std::size_t(track)] : QString();
    lblTrackTitle->setCaption(lblTrackTitle->fontMetrics().elidedText(title, Qt::ElideRight, lblTrackTitle->width()));
    lblTrackTitle->setToolTip(title);
    ++jobTrack_;
    lblJobProgress->setCaption(QStringLiteral("Track %1 of %2").arg(jobTrack_).arg(std::max(jobTracks_, jobTrack_)));
    streamBeforeTrack_ = parts_.state.PlaybackChannel;
    pace_->startTrack(bass::BASS_CD_GetTrackLength(bass::DWORD(parts_.state.DriveIndex), bass::DWORD(track)));
    showPace();
}

void frmRipp::showPace()
{
    if (!pace_ || jobTrack_ == 0)
        return; // the job has not reached its first track
    // The track's own stream is the one that replaced the stream current when it started.
    std::optional<std::int64_t> position;
    const bass::HSTREAM stream = parts_.state.PlaybackChannel;
    if (stream != 0 && stream != streamBeforeTrack_) {
        const bass::QWORD at = bass::BASS_ChannelGetPosition(stream);
        if (at != bass::QWORD(-1))
            position = std::int64_t(at);
    }
    const qint64 now = clock_.elapsed();
    pace_->sample(now, position);
    const std::optional<double> speed = pace_->speed(now);
    const std::optional<std::int64_t> left = pace_->secondsLeft(now);
    QString text;
    if (speed)
        text = rip::speedText(*speed);
    if (left)
        text += QStringLiteral(" \u00b7 ") + rip::timeLeftText(*left) + QStringLiteral(" left");
    lblPace->setCaption(text);
}

void frmRipp::finish()
{
    parts_.state.Ripping = false;
    finished_ = true;
    accept();
}
