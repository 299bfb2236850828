#include "help/ChmDirectory.h"

namespace helptest {
namespace {

// Little-endian reads that fail instead of reading past the end.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : bytes_(bytes)
    {
    }

    bool has(std::uint64_t offset, std::uint64_t size) const
    {
        return offset <= std::uint64_t(bytes_.size()) && size <= std::uint64_t(bytes_.size()) - offset;
    }

    std::uint64_t little(std::uint64_t offset, int size) const
    {
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes_[qsizetype(offset) + i]);
        return value;
    }

    QByteArray bytes(std::uint64_t offset, std::uint64_t size) const
    {
        return bytes_.mid(qsizetype(offset), qsizetype(size));
    }

    // A variable-length number of the directory: seven bits a byte, most significant first, the top
    // bit set on every byte but the last.
    std::optional<std::uint64_t> encint(std::uint64_t& offset, std::uint64_t end) const
    {
        std::uint64_t value = 0;
        for (int count = 0; count < 10 && offset < end; ++count) {
            const auto byte = static_cast<unsigned char>(bytes_[qsizetype(offset++)]);
            value = (value << 7) | (byte & 0x7f);
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }

private:
    const QByteArray& bytes_;
};

constexpr std::uint64_t kItsfHeaderV3 = 0x60;
constexpr std::uint64_t kItspHeader = 0x54;
constexpr std::uint64_t kPmglHeader = 0x14;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Adds the entries of one listing chunk; `next` becomes the number of the following chunk (-1: none).
bool readListingChunk(const Reader& reader, std::uint64_t chunk, std::uint64_t chunkSize, ChmDirectory& directory,
                      std::int64_t& next, QString* error)
{
    if (reader.bytes(chunk, 4) != "PMGL")
        return fail(error, QStringLiteral("listing chunk without PMGL signature"));
    const std::uint64_t freeSpace = reader.little(chunk + 4, 4);
    if (freeSpace > chunkSize - kPmglHeader)
        return fail(error, QStringLiteral("listing chunk with impossible free space"));
    next = std::int32_t(reader.little(chunk + 16, 4));
    const std::uint64_t end = chunk + chunkSize - freeSpace;
    std::uint64_t at = chunk + kPmglHeader;
    while (at < end) {
        const auto nameLength = reader.encint(at, end);
        if (!nameLength || *nameLength > end - at)
            return fail(error, QStringLiteral("entry name runs past its chunk"));
        const QString name = QString::fromUtf8(reader.bytes(at, *nameLength));
        at += *nameLength;
        const auto section = reader.encint(at, end);
        const auto offset = reader.encint(at, end);
        const auto length = reader.encint(at, end);
        if (!section || !offset || !length)
            return fail(error, QStringLiteral("entry %1 is cut short").arg(name));
        directory.entries.insert(name, {*section, *offset, *length});
    }
    return true;
}

} // namespace

std::optional<ChmDirectory> readChmDirectory(const QByteArray& file, QString* error)
{
    const Reader reader(file);
    if (!reader.has(0, kItsfHeaderV3) || reader.bytes(0, 4) != "ITSF")
        return fail(error, QStringLiteral("no ITSF signature")), std::nullopt;

    ChmDirectory directory;
    directory.version = std::uint32_t(reader.little(4, 4));
    if (directory.version != 3 || reader.little(8, 4) != kItsfHeaderV3)
        return fail(error, QStringLiteral("not a version 3 ITSF header")), std::nullopt;
    // The second entry of the header section table locates the directory.
    const std::uint64_t directoryOffset = reader.little(0x48, 8);
    const std::uint64_t directoryLength = reader.little(0x50, 8);
    directory.contentOffset = reader.little(0x58, 8);
    if (!reader.has(directoryOffset, directoryLength) || directoryLength < kItspHeader
        || reader.bytes(directoryOffset, 4) != "ITSP" || directory.contentOffset > std::uint64_t(file.size()))
        return fail(error, QStringLiteral("directory header missing or outside the file")), std::nullopt;

    const std::uint64_t chunkSize = reader.little(directoryOffset + 0x10, 4);
    const std::uint64_t chunkCount = reader.little(directoryOffset + 0x2c, 4);
    const std::uint64_t chunks = directoryOffset + reader.little(directoryOffset + 8, 4);
    if (chunkSize <= kPmglHeader || !reader.has(chunks, chunkSize * chunkCount))
        return fail(error, QStringLiteral("directory chunks outside the file")), std::nullopt;

    // Listing chunks form a chain from the first; each is visited at most once.
    std::int64_t chunk = std::int32_t(reader.little(directoryOffset + 0x20, 4));
    for (std::uint64_t visited = 0; chunk != -1; ++visited) {
        if (chunk < 0 || std::uint64_t(chunk) >= chunkCount || visited >= chunkCount)
            return fail(error, QStringLiteral("broken chain of listing chunks")), std::nullopt;
        std::int64_t next = -1;
        if (!readListingChunk(reader, chunks + std::uint64_t(chunk) * chunkSize, chunkSize, directory, next, error))
            return std::nullopt;
        chunk = next;
    }
    return directory;
}

std::optional<QByteArray> sectionZeroData(const QByteArray& file, const ChmDirectory& directory, const ChmEntry& entry)
{
    const Reader reader(file);
    if (entry.section != 0 || !reader.has(directory.contentOffset + entry.offset, entry.length))
        return std::nullopt;
    return reader.bytes(directory.contentOffset + entry.offset, entry.length);
}

} // namespace helptest
