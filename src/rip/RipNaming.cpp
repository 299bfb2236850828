/*
 * Builds track file stems, checks output folders and reads the number at the start of a bit-rate
 * text, keeping no state between calls.
 */
#include "rip/RipNaming.h"

#include <QFileInfo>

namespace rip {

QString TrackFileStem(const QString& folder, int trackNumber)
{
    return folder + QStringLiteral("/TRACK") + QString::number(trackNumber);
}

bool namesAFolder(const QString& folder)
{
    return !folder.isEmpty() && !folder.contains(QChar(0));
}

bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return namesAFolder(folder) && info.isDir() && info.isWritable();
}

QString bitrateText(const QString& selectedItem)
{
    const QString text = selectedItem.trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    // Converting to a number drops leading zeros ("064" gives "64"); more digits than 64 bits hold
    // give "0".
    return digits == 0 ? QStringLiteral("0") : QString::number(text.left(digits).toLongLong());
}

} // namespace rip
