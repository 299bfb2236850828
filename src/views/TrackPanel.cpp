#include "views/TrackPanel.h"

#include <QHeaderView>

namespace cd {
namespace {

SCLabel* label(QWidget* parent, const char* name, const QString& caption, const platform::Twips& tw, int left, int top,
               int width, int height)
{
    return SCLabel::place(parent, caption, tw.rect(left, top, width, height), name);
}

QLineEdit* textBox(QWidget* parent, const char* name, const platform::Twips& tw, int left, int top, int width,
                   int height)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(tw.rect(left, top, width, height));
    return box;
}

platform::ValueTipSlider* slider(QWidget* parent, const char* name, Qt::Orientation orientation, int minimum,
                                 int maximum, const platform::Twips& tw, int left, int top, int width, int height)
{
    auto* result = new platform::ValueTipSlider(orientation, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setRange(minimum, maximum);
    result->setGeometry(tw.rect(left, top, width, height));
    return result;
}

} // namespace

void TrackPanel::build(QWidget* window, const platform::Twips& tw)
{
    frMain = new QFrame(window);
    frMain->setObjectName(QStringLiteral("frMain"));
    frMain->setFrameShape(QFrame::NoFrame);
    frMain->resize(tw.toPixelsX(7605), tw.toPixelsY(4500));

    SCLabel4 = label(frMain, "SCLabel4", QStringLiteral("Artist"), tw, 225, 210, 810, 195);
    txtCDArtist = textBox(frMain, "txtCDArtist", tw, 210, 480, 3045, 285);
    SCLabel5 = label(frMain, "SCLabel5", QStringLiteral("Album"), tw, 210, 840, 750, 210);
    txtCDAlbum = textBox(frMain, "txtCDAlbum", tw, 210, 1080, 3045, 285);
    SCLabel6 = label(frMain, "SCLabel6", QStringLiteral("Track Position"), tw, 3480, 150, 1305, 165);
    lblTrackPosition = label(frMain, "lblTrackPosition", QString(), tw, 4620, 180, 1200, 210);
    SliderPosition = slider(frMain, "SliderPosition", Qt::Horizontal, 0, 10000, tw, 3360, 405, 2595, 510);
    SCLabel7 = label(frMain, "SCLabel7", QStringLiteral("Balance"), tw, 3525, 945, 795, 180);
    lblBalance = label(frMain, "lblBalance", QStringLiteral("0"), tw, 4890, 915, 855, 180);
    SliderBalance = slider(frMain, "SliderBalance", Qt::Horizontal, -100, 100, tw, 3360, 1125, 2595, 420);
    SliderVolume = slider(frMain, "SliderVolume", Qt::Vertical, -100, 0, tw, 6105, 240, 645, 1440);
    // The volume is the value without its sign: -100 (full volume) sits at the top, 0 (silence) at
    // the bottom.
    SliderVolume->setInvertedAppearance(true);
    // Up, Page Up and the wheel turned up move the thumb towards the top, to the louder end (to the
    // lower values): the keys follow the thumb, not the value.
    SliderVolume->setInvertedControls(true);
    // A click on the position groove puts the thumb there (and so seeks there), rather than paging.
    SliderPosition->setJumpToClick(true);
    // "Volume : 10" is wider than the designed 630 twips at 6780: the label starts a little further
    // left, beside the slider's groove and handle, reaches to the panel's right edge and keeps its
    // text on one line.
    lblVolume = label(frMain, "lblVolume", QString(), tw, 6690, 870, 630, 450);
    lblVolume->setWordWrap(false);
    lblVolume->resize(frMain->width() - lblVolume->x(), lblVolume->height());
    SCLabel8 =
        label(frMain, "SCLabel8", QStringLiteral("Check the tracks that you want to extract, Double click to play"), tw,
              180, 1575, 4560, 225);

    lsTracks = new QTreeWidget(frMain);
    lsTracks->setObjectName(QStringLiteral("lsTracks"));
    lsTracks->setGeometry(tw.rect(180, 1815, 7230, 2460));
    lsTracks->setColumnCount(4);
    lsTracks->setHeaderLabels(
        {QStringLiteral("Track#"), QStringLiteral("Type"), QStringLiteral("Duration"), QStringLiteral("Title")});
    lsTracks->setRootIsDecorated(false);
    lsTracks->setUniformRowHeights(true);
    lsTracks->setSelectionMode(QAbstractItemView::SingleSelection);
    lsTracks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsTracks->setAllColumnsShowFocus(true);
    lsTracks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The title takes what the three designed columns leave of the list's width.
    lsTracks->header()->setStretchLastSection(true);
    lsTracks->header()->setSectionsMovable(false);
    lsTracks->setColumnWidth(kColumnTrack, tw.toPixelsX(170 * 15));
    lsTracks->setColumnWidth(kColumnType, tw.toPixelsX(60 * 15));
    lsTracks->setColumnWidth(kColumnDuration, tw.toPixelsX(100 * 15));
    lsTracks->headerItem()->setTextAlignment(kColumnDuration, Qt::AlignCenter);
    actLookUpDisc = new QAction(QStringLiteral("Look up the disc online again"), lsTracks);
    actLookUpDisc->setObjectName(QStringLiteral("actLookUpDisc"));
    actLookUpDisc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    actLookUpDisc->setShortcutContext(Qt::WidgetShortcut);
    lsTracks->addAction(actLookUpDisc);
    lsTracks->setContextMenuPolicy(Qt::ActionsContextMenu);

    lblNoTracks = label(frMain, "lblNoTracks",
                        QStringLiteral("If no tracks listed, You can change the CD drive from the settings tab."), tw,
                        225, 4260, 7110, 195);
}

} // namespace cd
