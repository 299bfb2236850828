// The volume, balance and position sliders of the track panel.
#include "app/frmMain.h"
#include "platform/audio/modBass.h"
#include "shared/Rounding.h"

#include <QMouseEvent>
#include <cstdlib>

namespace {

// Connects `handler` to the user moving the slider's thumb (mouse or keyboard); the slider's
// position is already the new one when it runs.
template <class Handler> void onScroll(QAbstractSlider* slider, QObject* context, Handler handler)
{
    QObject::connect(slider, &QAbstractSlider::actionTriggered, context, [slider, handler](int) {
        slider->setValue(slider->sliderPosition());
        handler();
    });
}

} // namespace

void frmMain::connectPlaybackControls()
{
    onScroll(trackPanel.SliderVolume, this, [this] { SliderVolume_Scroll(); });
    connect(trackPanel.SliderVolume, &QSlider::valueChanged, this, [this] { SliderVolume_Change(); });
    onScroll(trackPanel.SliderBalance, this, [this] { SliderBalance_Scroll(); });
    trackPanel.SliderPosition->installEventFilter(this);
    // A double click anywhere in the list counts, over a row or not (an empty list asks for track 0):
    // the list's own signal comes only over a row, so the list's viewport is watched instead.
    trackPanel.lsTracks->viewport()->installEventFilter(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == trackPanel.SliderPosition) {
        if (event->type() == QEvent::MouseButtonPress) {
            SeekDragging = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            SeekDragging = false;
            // The click seeks once the slider has taken the release.
            QMetaObject::invokeMethod(this, [this] { SliderPosition_Click(); }, Qt::QueuedConnection);
        }
    }
    if (watched == trackPanel.lsTracks->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Played once the list has taken the click and moved its selection.
        QMetaObject::invokeMethod(this, [this] { lsTracks_DblClick(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::SliderVolume_Scroll()
{
    bass::BASS_ChannelSetAttributes(PlaybackChannel, -1, std::abs(trackPanel.SliderVolume->value()), -101);
    SliderVolume_Change();
}

void frmMain::SliderVolume_Change()
{
    const long long tenths = shared::roundHalfEven(std::abs(trackPanel.SliderVolume->value()) / 10.0);
    trackPanel.lblVolume->setCaption(QStringLiteral("Volume : ") + QString::number(tenths));
}

void frmMain::SliderBalance_Scroll()
{
    bass::BASS_ChannelSetAttributes(PlaybackChannel, -1, -1, trackPanel.SliderBalance->value());
    trackPanel.lblBalance->setCaption(QString::number(trackPanel.SliderBalance->value()));
}

void frmMain::SliderPosition_Click()
{
    const auto length = std::uint32_t(bass::BASS_StreamGetLength(PlaybackChannel));
    const double target = trackPanel.SliderPosition->value() / 10000.0 * double(length);
    bass::BASS_ChannelSetPosition(PlaybackChannel, bass::QWORD(std::uint32_t(shared::roundHalfEven(target))));
}
