#pragma once
// A slider that shows its value in a tip while its thumb is dragged, unless the tip was switched off.

#include <QSlider>

namespace platform {

class ValueTipSlider : public QSlider {
    Q_OBJECT
public:
    explicit ValueTipSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    bool valueTipEnabled() const { return valueTipEnabled_; }
    void setValueTipEnabled(bool enabled) { valueTipEnabled_ = enabled; }

private:
    void showValueTip(int value);
    bool valueTipEnabled_ = true;
};

// Switches off the value tip of `slider`.
void DisableSliderTooltip(ValueTipSlider* slider);

} // namespace platform
