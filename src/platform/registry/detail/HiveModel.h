#pragma once
#ifndef TAMBERLYN_REGISTRY_ENGINE
#error "the registry's engine: outside it, use platform/registry/Registry.h"
#endif
// The in-memory form of one hive: a tree of keys holding typed values. Key and value names are
// UTF-8 bytes, matched without regard to letter case and stored as first written.

#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>

#include <vector>

namespace winreg {

// How deep keys may nest below a hive's root, as in the Windows registry. Each key's header in the
// hive text spells its whole path, so the text grows with the square of the depth: the bound keeps
// a hive (and its next start) small whatever a hand-edited file holds.
inline constexpr qsizetype kMaxKeyDepth = 512;

// Where names sit in a list of keys or values, by their case-folded form, so that a hive of
// thousands of keys is read and searched in linear time. Entries are indexed as lookups come to
// them; a hit is checked against the list, so a list changed behind its back is indexed again.
class NameIndex {
public:
    template<class Entry>
    Entry* find(std::vector<Entry>& entries, const QByteArray& name);
    void clear()
    {
        positions_.clear();
        indexed_ = 0;
    }

private:
    QHash<QByteArray, std::size_t> positions_;
    std::size_t indexed_ = 0;
};

struct RegKey {
    QByteArray name;
    bool readOnly = false;
    std::vector<RegValue> values;
    std::vector<RegKey> subkeys;

    RegKey* findSubkey(const QByteArray& keyName);
    RegKey& addSubkey(const QByteArray& keyName);
    bool removeSubkey(const QByteArray& keyName);
    RegValue* findValue(const QByteArray& valueName);
    void setValue(RegValue value);
    bool removeValue(const QByteArray& valueName);

private:
    NameIndex subkeyIndex_;
    NameIndex valueIndex_;
};

// The form two names are compared in: ASCII letters lowered, other text case-folded.
QByteArray foldedName(const QByteArray& name);
bool namesEqual(const QByteArray& a, const QByteArray& b);

template<class Entry>
Entry* NameIndex::find(std::vector<Entry>& entries, const QByteArray& name)
{
    if (indexed_ > entries.size())
        clear();
    const QByteArray folded = foldedName(name);
    if (const auto it = positions_.constFind(folded); it != positions_.constEnd()) {
        if (*it < entries.size() && foldedName(entries[*it].name) == folded)
            return &entries[*it];
        clear();
    }
    for (; indexed_ < entries.size(); ++indexed_) {
        const QByteArray entryName = foldedName(entries[indexed_].name);
        positions_.insert(entryName, indexed_);
        if (entryName == folded)
            return &entries[indexed_++];
    }
    return nullptr;
}

// The key at `path` below `root` (empty path: the root itself), or null.
RegKey* findKey(RegKey& root, const QByteArrayList& path);

// The key at `path`, creating each missing key on the way.
RegKey& ensureKey(RegKey& root, const QByteArrayList& path);

} // namespace winreg
