#pragma once
// Reads the header and the file directory of a compiled HTML help (ITSF) file: which files it holds,
// in which content section, where and how long. Section 0 is stored uncompressed, so the bytes of
// its files can be read directly.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>

namespace helptest {

struct ChmEntry {
    std::uint64_t section = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct ChmDirectory {
    std::uint32_t version = 0;
    std::uint64_t contentOffset = 0; // where section 0 starts in the file
    QMap<QString, ChmEntry> entries; // by name, "/index.html"
};

// The directory of `file`, or nothing when it is not a well-formed ITSF file; `error` says why.
std::optional<ChmDirectory> readChmDirectory(const QByteArray& file, QString* error);

// The bytes of an uncompressed (section 0) entry, or nothing when it lies outside the file.
std::optional<QByteArray> sectionZeroData(const QByteArray& file, const ChmDirectory& directory, const ChmEntry& entry);

} // namespace helptest
