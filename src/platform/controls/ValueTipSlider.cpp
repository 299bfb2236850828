#include "platform/controls/ValueTipSlider.h"

#include <QCursor>
#include <QMouseEvent>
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

int ValueTipSlider::valueAt(QPoint point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int start = horizontal ? groove.x() : groove.y();
    const int span = (horizontal ? groove.width() : groove.height()) - handleLength;
    const int at = (horizontal ? point.x() : point.y()) - start - handleLength / 2;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), at, span, option.upsideDown);
}

void ValueTipSlider::mousePressEvent(QMouseEvent* event)
{
    if (jumpToClick_ && event->button() == Qt::LeftButton && !handleRect().contains(event->position().toPoint())) {
        // The thumb comes under the pointer first; the press then takes hold of it.
        setSliderPosition(valueAt(event->position().toPoint()));
    }
    QSlider::mousePressEvent(event);
}

void DisableSliderTooltip(ValueTipSlider* slider)
{
    if (slider)
        slider->setValueTipEnabled(false);
}

} // namespace platform
