/*
 * Finds, adds and removes keys and values in a tree where each key holds its subkeys and values
 * directly in vectors. Lookups go through a vector in stored order and compare with namesEqual().
 * The pointers and references handed out point into these vectors, so adding to or removing from
 * the same vector can leave them dangling.
 */
#include "platform/registry/HiveModel.h"

#include <QString>

#include <algorithm>

namespace winreg {

bool namesEqual(const QByteArray& a, const QByteArray& b)
{
    // Equal bytes settle the match without converting both names to UTF-16.
    if (a == b)
        return true;
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

RegKey* RegKey::findSubkey(const QByteArray& keyName)
{
    auto it = std::find_if(subkeys.begin(), subkeys.end(),
                           [&](const RegKey& key) { return namesEqual(key.name, keyName); });
    return it == subkeys.end() ? nullptr : &*it;
}

// Does not check for a key of that name: callers try findSubkey() first, as a duplicate would stay
// hidden behind the earlier one.
RegKey& RegKey::addSubkey(const QByteArray& keyName)
{
    RegKey key;
    key.name = keyName;
    subkeys.push_back(std::move(key));
    return subkeys.back();
}

bool RegKey::removeSubkey(const QByteArray& keyName)
{
    // Each key removed takes its whole branch with it.
    const auto count = std::erase_if(subkeys, [&](const RegKey& key) { return namesEqual(key.name, keyName); });
    return count > 0;
}

RegValue* RegKey::findValue(const QByteArray& valueName)
{
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const RegValue& value) { return namesEqual(value.name, valueName); });
    return it == values.end() ? nullptr : &*it;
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
