#pragma once
// A slider that shows its value in a tip while its thumb is dragged, unless the tip was switched off.
// A new value that leaves the handle on the same pixels is not repainted: the status poll sets the
// position slider 20 times a second while a track plays, and its handle moves about once a second.

#include <QRect>
#include <QSlider>

namespace platform {

class ValueTipSlider : public QSlider {
    Q_OBJECT
public:
    explicit ValueTipSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    bool valueTipEnabled() const { return valueTipEnabled_; }
    void setValueTipEnabled(bool enabled) { valueTipEnabled_ = enabled; }
    // When on, a left click on the groove moves the thumb to the clicked place and holds it there as
    // a drag would (the release ends it); off, a click pages towards the place.
    void setJumpToClick(bool on) { jumpToClick_ = on; }

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showValueTip(int value);
    // Where the handle lies at the current value, in widget coordinates.
    QRect handleRect() const;

    // The value whose handle centre lies at `point` (widget coordinates).
    int valueAt(QPoint point) const;

    bool valueTipEnabled_ = true;
    bool jumpToClick_ = false;
    QRect paintedHandle_; // the handle as last painted; null before the first paint
};

// Switches off the value tip of `slider`.
void DisableSliderTooltip(ValueTipSlider* slider);

} // namespace platform
