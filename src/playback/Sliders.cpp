// The volume, balance and position sliders of the track panel.
#include "playback/Playback.h"

#include "platform/audio/modBass.h"
#include "shared/Rounding.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>

namespace {

// Connects `handler` to the user moving the slider's thumb (mouse or keyboard); the slider's
// position is already the new one when it runs.
template<class Handler>
void onScroll(QAbstractSlider* slider, QObject* context, Handler handler)
{
    QObject::connect(slider, &QAbstractSlider::actionTriggered, context, [slider, handler](int) {
        slider->setValue(slider->sliderPosition());
        handler();
    });
}

} // namespace

namespace playback {

void Playback::connectControls()
{
    onScroll(panel_.SliderVolume, this, [this] { SliderVolume_Scroll(); });
    connect(panel_.SliderVolume, &QSlider::valueChanged, this, [this] { SliderVolume_Change(); });
    onScroll(panel_.SliderBalance, this, [this] { SliderBalance_Scroll(); });
    panel_.SliderPosition->installEventFilter(this);
    // A double click anywhere in the list counts, over a row or not (an empty list asks for track 0):
    // the list's own signal comes only over a row, so the list's viewport is watched instead.
    panel_.lsTracks->viewport()->installEventFilter(this);
    // Return or Enter on a row plays it, as a double click does. While a title is edited its
    // editor has the keys, so Return there only ends the edit.
    panel_.lsTracks->installEventFilter(this);
}

bool Playback::overATitle(QEvent* event) const
{
    // A double click on a row's title edits the title (the track list opens its editor) instead.
    const QPoint where = static_cast<QMouseEvent*>(event)->position().toPoint();
    return panel_.lsTracks->itemAt(where) && panel_.lsTracks->columnAt(where.x()) == cd::kColumnTitle;
}

bool Playback::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_.SliderPosition) {
        if (event->type() == QEvent::MouseButtonPress) {
            state_.SeekDragging = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            state_.SeekDragging = false;
            // The click seeks once the slider has taken the release.
            QMetaObject::invokeMethod(
                this, [this] { SliderPosition_Click(); }, Qt::QueuedConnection);
        }
    }
    // Only while the list itself has the keyboard: a title's editor that left the key unused passes
    // it on to the list, and then it is not for playing.
    if (watched == panel_.lsTracks && event->type() == QEvent::KeyPress && panel_.lsTracks->hasFocus()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            lsTracks_DblClick();
            return true;
        }
    }
    if (watched == panel_.lsTracks->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !overATitle(event)) {
        // Played once the list has taken the click and moved its selection.
        QMetaObject::invokeMethod(
            this, [this] { lsTracks_DblClick(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void Playback::SliderVolume_Scroll()
{
    bass::BASS_ChannelSetAttributes(state_.PlaybackChannel, -1, std::abs(panel_.SliderVolume->value()), -101);
    SliderVolume_Change();
}

void Playback::SliderVolume_Change()
{
    const long long tenths = shared::roundHalfEven(std::abs(panel_.SliderVolume->value()) / 10.0);
    panel_.lblVolume->setCaption(QStringLiteral("Volume : ") + QString::number(tenths));
}

void Playback::SliderBalance_Scroll()
{
    bass::BASS_ChannelSetAttributes(state_.PlaybackChannel, -1, -1, panel_.SliderBalance->value());
    panel_.lblBalance->setCaption(QString::number(panel_.SliderBalance->value()));
}

void Playback::SliderPosition_Click()
{
    const auto length = std::uint32_t(bass::BASS_StreamGetLength(state_.PlaybackChannel));
    const double target = panel_.SliderPosition->value() / 10000.0 * double(length);
    bass::BASS_ChannelSetPosition(state_.PlaybackChannel, bass::QWORD(std::uint32_t(shared::roundHalfEven(target))));
}

} // namespace playback
