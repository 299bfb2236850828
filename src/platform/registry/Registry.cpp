/*
 * Carries out registry calls on stored hives. An open handle stands for a root name, a path and
 * access rights, not for a key in memory. Calls that work on a key check the handle and arguments,
 * then read the hive with loadHive() or edit it in a changeHive() callback, finding the key again
 * by its path. A key deleted meanwhile through another handle thus shows up as ERROR_KEY_DELETED.
 * The callbacks report through `changed` whether they altered the tree.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/detail/HandleTable.h"
#include "platform/registry/detail/HiveStore.h"

#include <cstring>

namespace winreg {
namespace {

// Asking for even one of these rights on a read-only key makes opening it fail.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

bool hasLineBreak(const QByteArray& name)
{
    return name.contains('\n') || name.contains('\r');
}

// Splits a key path into names. One trailing "\" is allowed; an empty name elsewhere is not, and
// names cannot hold line breaks (the hive is a line-based text).
LONG splitPath(const char* subKey, QByteArrayList& names)
{
    names.clear();
    // No path means no names, so the call then works on the handle's own key.
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    QByteArray path(subKey);
    if (path.endsWith('\\'))
        path.chop(1);
    // "Soft\App\" has lost its last "\" and gives two names. "\App", "Soft\\App" and a lone "\"
    // each leave an empty name and are refused.
    names = path.split('\\');
    for (const QByteArray& name : names) {
        if (name.isEmpty() || hasLineBreak(name))
            return ERROR_BAD_PATHNAME;
    }
    return ERROR_SUCCESS;
}

// Null and "" both mean the key's default value, which is stored under an empty name.
QByteArray valueName(const char* lpValueName)
{
    return lpValueName ? QByteArray(lpValueName) : QByteArray();
}

// The key an open handle names in a freshly read hive; a missing key means it was deleted.
RegKey* keyOf(RegKey& root, const OpenKey& open)
{
    return findKey(root, open.path);
}

LONG openExisting(const OpenKey& base, const QByteArrayList& names, REGSAM samDesired, PHKEY phkResult)
{
    HiveLoad hive = loadHive(base.rootName);
    if (hive.status != ERROR_SUCCESS)
        return hive.status;
    // The base is looked up apart from the full path to tell a deleted base (ERROR_KEY_DELETED)
    // from a subkey that is not there (ERROR_FILE_NOT_FOUND).
    if (!keyOf(hive.root, base))
        return ERROR_KEY_DELETED;
    const RegKey* key = findKey(hive.root, base.path + names);
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    if (key->readOnly && (samDesired & kWriteRights))
        return ERROR_ACCESS_DENIED;
    *phkResult = HandleTable::instance().add({base.rootName, base.path + names, samDesired});
    return ERROR_SUCCESS;
}

// Walks `names` down from `key`, adding the subkeys that are missing where `access` allows it.
// Null (access denied) when a missing one may not be added; `created` tells whether any was.
RegKey* walkCreating(RegKey* key, const QByteArrayList& names, REGSAM access, bool& created)
{
    // A new key is not read-only and `access` stays the same, so once one subkey has been added
    // the rest follow. Null therefore means that nothing was added.
    for (const QByteArray& name : names) {
        RegKey* next = key->findSubkey(name);
        if (!next) {
            if (key->readOnly || !(access & KEY_CREATE_SUB_KEY))
                return nullptr;
            next = &key->addSubkey(name);
            created = true;
        }
        key = next;
    }
    return key;
}

} // namespace

// The result handle is cleared before the other checks, so a failed call leaves no stale handle
// behind.
LONG RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = HKEY{};
    const auto base = HandleTable::instance().find(hKey);
    if (!base)
        return ERROR_INVALID_HANDLE;
    QByteArrayList names;
    if (const LONG status = splitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;
    return openExisting(*base, names, samDesired, phkResult);
}

LONG RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD /*Reserved*/, char* /*lpClass*/, DWORD dwOptions,
                     REGSAM samDesired, const void* /*lpSecurityAttributes*/, PHKEY phkResult, DWORD* lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = HKEY{};
    const auto base = HandleTable::instance().find(hKey);
    if (!base)
        return ERROR_INVALID_HANDLE;
    // Null is refused, but "" is accepted and opens the base key again.
    if (!lpSubKey)
        return ERROR_BADKEY;
    if (dwOptions != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    QByteArrayList names;
    if (const LONG status = splitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;
    // The depth counts from the root: a base three names deep and a path of two names make five.
    if (base->path.size() + names.size() > kMaxKeyDepth)
        return ERROR_BAD_PATHNAME;

    bool created = false;
    const LONG status = changeHive(base->rootName, [&](RegKey& root, bool& changed) -> LONG {
        RegKey* key = keyOf(root, *base);
        if (!key)
            return ERROR_KEY_DELETED;
        // walkCreating() only ever sets this to true, so each run of the callback has to start
        // from false.
        created = false;
        key = walkCreating(key, names, base->access, created);
        if (!key)
            return ERROR_ACCESS_DENIED;
        if (key->readOnly && (samDesired & kWriteRights))
            return ERROR_ACCESS_DENIED;
        // Opening a key that was already there is no change to the hive.
        changed = created;
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS)
        return status;
    *phkResult = HandleTable::instance().add({base->rootName, base->path + names, samDesired});
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                      DWORD* lpcbData)
{
    const auto open = HandleTable::instance().find(hKey);
    if (!open)
        return ERROR_INVALID_HANDLE;
    // A buffer without a size cannot be checked for room. A size without a buffer is allowed and
    // asks how much is needed.
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    if (!(open->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    HiveLoad hive = loadHive(open->rootName);
    if (hive.status != ERROR_SUCCESS)
        return hive.status;
    RegKey* key = keyOf(hive.root, *open);
    if (!key)
        return ERROR_KEY_DELETED;
    const RegValue* value = key->findValue(valueName(lpValueName));
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (lpType)
        *lpType = value->type;
    // For a value of 10 bytes, no buffer gives success and size 10; a buffer of 4 gives
    // ERROR_MORE_DATA and size 10, with nothing copied; a buffer of 16 gets the 10 bytes and size
    // 10. The type is filled in each time.
    const auto size = DWORD(value->data.size());
    if (lpData) {
        if (*lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        if (size > 0)
            std::memcpy(lpData, value->data.constData(), size);
    }
    if (lpcbData)
        *lpcbData = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                    DWORD cbData)
{
    const auto open = HandleTable::instance().find(hKey);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!lpData && cbData > 0)
        return ERROR_NOACCESS;
    const QByteArray name = valueName(lpValueName);
    if (hasLineBreak(name))
        return ERROR_INVALID_PARAMETER;
    if (!(open->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    // Copies the bytes as given, adding no terminator. Null data with cbData 0 makes an empty
    // value.
    RegValue value{name, dwType, QByteArray(reinterpret_cast<const char*>(lpData), qsizetype(cbData))};
    return changeHive(open->rootName, [&](RegKey& root, bool& changed) -> LONG {
        RegKey* key = keyOf(root, *open);
        if (!key)
            return ERROR_KEY_DELETED;
        if (key->readOnly)
            return ERROR_ACCESS_DENIED;
        key->setValue(value);
        // Counts as a change even when the same type and data were stored before;
        // RegSetKeyValuesA() compares first.
        changed = true;
        return ERROR_SUCCESS;
    });
}

// Creates the key where needed and stores all values in a single changeHive() call. The names are
// checked beforehand, so a bad one stops the call before anything is set.
LONG RegSetKeyValuesA(HKEY hKey, const char* lpSubKey, const std::vector<RegValue>& values)
{
    const auto base = HandleTable::instance().find(hKey);
    if (!base)
        return ERROR_INVALID_HANDLE;
    QByteArrayList names;
    if (const LONG status = splitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;
    for (const RegValue& value : values) {
        if (hasLineBreak(value.name))
            return ERROR_INVALID_PARAMETER;
    }
    if (!(base->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return changeHive(base->rootName, [&](RegKey& root, bool& changed) -> LONG {
        RegKey* key = keyOf(root, *base);
        if (!key)
            return ERROR_KEY_DELETED;
        changed = false;
        // Missing keys on the way need KEY_CREATE_SUB_KEY on the handle as well as the
        // KEY_SET_VALUE tested above.
        key = walkCreating(key, names, base->access, changed);
        if (!key || key->readOnly)
            return ERROR_ACCESS_DENIED;
        for (const RegValue& value : values) {
            // Repeating what is stored is no change. Names match without regard to case, so "SIZE"
            // with the data of a stored "Size" is skipped too.
            const RegValue* stored = key->findValue(value.name);
            if (stored && stored->type == value.type && stored->data == value.data)
                continue;
            key->setValue(value);
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY hKey, const char* lpValueName)
{
    const auto open = HandleTable::instance().find(hKey);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    const QByteArray name = valueName(lpValueName);
    return changeHive(open->rootName, [&](RegKey& root, bool& changed) -> LONG {
        RegKey* key = keyOf(root, *open);
        if (!key)
            return ERROR_KEY_DELETED;
        // Tested before the read-only flag, so a value missing from a read-only key gives
        // ERROR_FILE_NOT_FOUND and not ERROR_ACCESS_DENIED.
        if (!key->findValue(name))
            return ERROR_FILE_NOT_FOUND;
        if (key->readOnly)
            return ERROR_ACCESS_DENIED;
        changed = key->removeValue(name);
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyA(HKEY hKey, const char* lpSubKey)
{
    const auto base = HandleTable::instance().find(hKey);
    if (!base)
        return ERROR_INVALID_HANDLE;
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    QByteArrayList names;
    if (const LONG status = splitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;
    // With "" this is the handle's own path, so that key itself is deleted; it is empty only for a
    // root.
    const QByteArrayList path = base->path + names;
    return changeHive(base->rootName, [&](RegKey& root, bool& changed) -> LONG {
        if (!keyOf(root, *base))
            return ERROR_KEY_DELETED;
        if (path.isEmpty())
            return ERROR_ACCESS_DENIED; // a root stays
        // A key can only be removed from its parent's list: for the path A, B, C the parent is
        // found at A, B and then searched for C.
        RegKey* parent = findKey(root, path.mid(0, path.size() - 1));
        RegKey* key = parent ? parent->findSubkey(path.back()) : nullptr;
        if (!key)
            return ERROR_FILE_NOT_FOUND;
        // Subkeys must be deleted first, because removeSubkey() would take the whole branch along.
        if (key->readOnly || parent->readOnly || !key->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        changed = parent->removeSubkey(path.back());
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY hKey)
{
    return HandleTable::instance().close(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

QString hivePath(HKEY root)
{
    // Only a handle with a predefined root name leads to a file; another one gives an empty
    // string.
    const char* name = HandleTable::predefinedRootName(root);
    return name ? hiveFilePath(name) : QString();
}

} // namespace winreg
