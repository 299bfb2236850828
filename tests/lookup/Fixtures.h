#pragma once
// The disc the lookup tests ask about and the answers kept in tests/data/lookup.

#include "accuraterip/DiscIds.h"
#include "accuraterip/TocText.h"
#include "lookup/DiscToc.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace lookuptest {

// Four tracks, the lead-out at 66250 (sectors counting the lead-in).
inline bass::CdToc fourTrackToc()
{
    return artest::tocFromSectors({150, 15363, 32727, 49145}, 66250);
}

inline constexpr const char* kDiscId = "R3Wt0GHHZi4zwxymioehulB6dKY-";
inline constexpr const char* kFreedbId = "25037104";

inline lookup::DiscToc fourTrackDisc()
{
    const bass::CdToc toc = fourTrackToc();
    return *lookup::discTocFor(toc, QString::fromLatin1(kDiscId),
                               accuraterip::discIdsFor(toc, accuraterip::TocSource::Drive)->cddb);
}

inline QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TAMBERLYN_LOOKUP_FIXTURES "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace lookuptest
