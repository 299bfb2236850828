#include "platform/audio/detail/CdTextBlock.h"

namespace bass::cd {

namespace {

// The first `limit` bytes of a UTF-8 text, never ending inside a character.
std::string cutText(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

std::string formatCdTextBlock(const std::vector<CdTextEntry>& entries)
{
    if (entries.empty())
        return {};
    std::string block;
    for (const CdTextEntry& entry : entries) {
        block += entry.name + std::to_string(entry.index) + "=" + cutText(entry.text, kMaxCdTextBytes);
        block += '\0';
    }
    block += '\0';
    return block;
}

std::string buildCdTextBlock(CdIo_t* handle, track_t first, track_t count)
{
    cdtext_t* text = cdio_get_cdtext(handle);
    if (!text)
        return {};
    static const std::pair<cdtext_field_t, const char*> fields[] = {
        {CDTEXT_FIELD_TITLE, "TITLE"},           {CDTEXT_FIELD_PERFORMER, "PERFORMER"},
        {CDTEXT_FIELD_SONGWRITER, "SONGWRITER"}, {CDTEXT_FIELD_COMPOSER, "COMPOSER"},
        {CDTEXT_FIELD_ARRANGER, "ARRANGER"},     {CDTEXT_FIELD_MESSAGE, "MESSAGE"},
    };
    std::vector<CdTextEntry> entries;
    for (int n = 0; n <= int(count); ++n) {
        // Track 0 holds the disc's own fields; tracks are numbered from the disc's first track.
        const track_t track = n == 0 ? track_t(0) : track_t(first + n - 1);
        for (const auto& [field, name] : fields) {
            const char* value = cdtext_get_const(text, field, track);
            if (value)
                entries.push_back({name, n, value});
        }
    }
    return formatCdTextBlock(entries);
}

} // namespace bass::cd
