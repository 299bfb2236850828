#include "app/WmaTagNames.h"

#include <QStringList>

namespace app {

std::array<QString, 8> makeWmaTagNames()
{
    const QStringList pieces =
        QStringLiteral("Title,Author,WM/AlbumTitle,Description,Rating,Copyright,WM/Genre,WM/Year")
            .split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
    std::array<QString, 8> names;
    for (std::size_t i = 0; i < names.size() && i < std::size_t(pieces.size()); ++i)
        names[i] = pieces[qsizetype(i)];
    return names;
}

} // namespace app
