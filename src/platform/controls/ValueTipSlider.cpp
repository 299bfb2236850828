#include "platform/controls/ValueTipSlider.h"

#include <QCursor>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace platform {

ValueTipSlider::ValueTipSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    connect(this, &QSlider::sliderMoved, this, &ValueTipSlider::showValueTip);
}

void ValueTipSlider::showValueTip(int value)
{
    if (valueTipEnabled_)
        QToolTip::showText(QCursor::pos(), QString::number(value), this);
}

QRect ValueTipSlider::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void ValueTipSlider::sliderChange(SliderChange change)
{
    // Everything a slider draws for its value (handle, filled part of the groove) follows the
    // handle's place.
    if (change == SliderValueChange && !paintedHandle_.isNull() && handleRect() == paintedHandle_)
        return;
    QSlider::sliderChange(change);
}

void ValueTipSlider::paintEvent(QPaintEvent* event)
{
    paintedHandle_ = handleRect();
    QSlider::paintEvent(event);
}

void DisableSliderTooltip(ValueTipSlider* slider)
{
    if (slider)
        slider->setValueTipEnabled(false);
}

} // namespace platform
