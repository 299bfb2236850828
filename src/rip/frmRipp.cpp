#include "rip/frmRipp.h"

#include "platform/dialogs/MessageBox.h"
#include "rip/RipNaming.h"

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

    job_.run({[this] { return parts_.tracks.rowCount(); },
              [this](int row) -> std::optional<rip::RipJobView::Row> {
                  const QTreeWidgetItem* item = parts_.trackPanel.lsTracks->topLevelItem(row);
                  if (!item)
                      return std::nullopt;
                  return rip::RipJobView::Row{parts_.tracks.trackOfRow(row),
                                              item->checkState(cd::kColumnTrack) == Qt::Checked};
              },
              [this] { return StopConfirmed; },
              [this](int track) {
                  lblRip->setCaption(QStringLiteral("Ripping Track Number:") + QString::number(track + 1));
              },
              [this](const QString& activity) {
                  // Longer than the track caption the label is sized for; the window has the room.
                  lblRip->resize(prgRipper->width() - 9, lblRip->height());
                  lblRip->setCaption(activity);
              }});
    finish();
}

void frmRipp::finish()
{
    parts_.state.Ripping = false;
    finished_ = true;
    accept();
}
