#include "platform/controls/ValueTipSlider.h"

#include <QCursor>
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

void DisableSliderTooltip(ValueTipSlider* slider)
{
    if (slider)
        slider->setValueTipEnabled(false);
}

} // namespace platform
