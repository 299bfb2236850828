#include "rip/RipNaming.h"

namespace rip {

QString TrackFileStem(const QString& folder, int trackNumber)
{
    return folder + QStringLiteral("/TRACK") + QString::number(trackNumber);
}

QString bitrateText(const QString& selectedItem)
{
    const QString text = selectedItem.trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    return digits == 0 ? QStringLiteral("0") : QString::number(text.left(digits).toLongLong());
}

} // namespace rip
