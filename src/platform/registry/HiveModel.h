#pragma once
// The in-memory form of one hive: a tree of keys holding typed values. Key and value names are
// UTF-8 bytes, matched without regard to letter case and stored as first written.

#include "platform/registry/RegistryTypes.h"

#include <QByteArray>
#include <QByteArrayList>

#include <vector>

namespace winreg {

struct RegValue {
    QByteArray name;  // empty: the key's default value
    DWORD type = REG_NONE;
    QByteArray data;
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
};

bool namesEqual(const QByteArray& a, const QByteArray& b);

// The key at `path` below `root` (empty path: the root itself), or null.
RegKey* findKey(RegKey& root, const QByteArrayList& path);

// The key at `path`, creating each missing key on the way.
RegKey& ensureKey(RegKey& root, const QByteArrayList& path);

} // namespace winreg
