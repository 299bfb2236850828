/*
 * Builds, searches and edits the key tree of one hive. findKey and ensureKey walk a path one name
 * at a time through findSubkey, whose NameIndex remembers positions rather than pointers. Keys and
 * values sit in vectors, so a pointer handed out may dangle once a sibling is added or removed.
 */
#include "platform/registry/detail/HiveModel.h"

#include <QString>

#include <algorithm>

namespace winreg {

QByteArray foldedName(const QByteArray& name)
{
    // One non-ASCII byte sends the whole name through Unicode folding; plain ASCII skips the
    // conversion.
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(name).toCaseFolded().toUtf8();
    return name.toLower();
}

bool namesEqual(const QByteArray& a, const QByteArray& b)
{
    return a == b || foldedName(a) == foldedName(b);
}

RegKey* RegKey::findSubkey(const QByteArray& keyName)
{
    return subkeyIndex_.find(subkeys, keyName);
}

// Does not look for a duplicate: call findSubkey first, as ensureKey does.
RegKey& RegKey::addSubkey(const QByteArray& keyName)
{
    RegKey key;
    key.name = keyName;
    subkeys.push_back(std::move(key));
    return subkeys.back();
}

bool RegKey::removeSubkey(const QByteArray& keyName)
{
    // Without this, removing one of three indexed keys and adding another leaves three again, and
    // the new one would count as indexed and could be missed.
    subkeyIndex_.clear();
    const auto count = std::erase_if(subkeys, [&](const RegKey& key) { return namesEqual(key.name, keyName); });
    return count > 0;
}

RegValue* RegKey::findValue(const QByteArray& valueName)
{
    return valueIndex_.find(values, valueName);
}

void RegKey::setValue(RegValue value)
{
    if (RegValue* existing = findValue(value.name)) {
        // The name keeps the spelling it was first stored with, as the registry does.
        existing->type = value.type;
        existing->data = std::move(value.data);
        return;
    }
    values.push_back(std::move(value));
}

bool RegKey::removeValue(const QByteArray& valueName)
{
    valueIndex_.clear();
    const auto count = std::erase_if(values, [&](const RegValue& value) { return namesEqual(value.name, valueName); });
    return count > 0;
}

RegKey* findKey(RegKey& root, const QByteArrayList& path)
{
    RegKey* key = &root;
    for (const QByteArray& name : path) {
        key = key->findSubkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

RegKey& ensureKey(RegKey& root, const QByteArrayList& path)
{
    RegKey* key = &root;
    for (const QByteArray& name : path) {
        RegKey* next = key->findSubkey(name);
        key = next ? next : &key->addSubkey(name);
    }
    return *key;
}

} // namespace winreg
