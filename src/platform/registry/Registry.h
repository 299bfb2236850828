#pragma once
// The registry functions the program calls, with the Windows names, arguments and results, over the
// hive files of HiveStore.h. Every call reads the hive afresh, so another process's changes are seen.
//
// - Key paths are names separated by "\", matched without regard to letter case; a null or empty
//   path names the key of the handle itself; an empty name inside a path is ERROR_BAD_PATHNAME.
// - A null or empty value name is the key's default value.
// - A missing key or value answers ERROR_FILE_NOT_FOUND; a closed or unknown handle
//   ERROR_INVALID_HANDLE; a key deleted while open ERROR_KEY_DELETED.
// - A key marked read-only in its hive opens for reading only: asking for any write right, setting
//   or deleting its values, creating or deleting a key directly below it, or deleting it answers
//   ERROR_ACCESS_DENIED. A handle opened for reading (KEY_READ) cannot set or delete values either.
// - Handles are opaque and must be closed with RegCloseKey (UniqueKey.h does this); the predefined
//   roots need no closing.

#include "platform/registry/RegistryTypes.h"

#include <QByteArray>

#include <QString>
#include <QStringList>

#include <vector>

namespace winreg {

LONG RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);

// Opens the key, or creates it together with every missing key on its path. dwOptions must be
// REG_OPTION_NON_VOLATILE; lpClass and lpSecurityAttributes are not kept.
LONG RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD Reserved, char* lpClass, DWORD dwOptions, REGSAM samDesired,
                     const void* lpSecurityAttributes, PHKEY phkResult, DWORD* lpdwDisposition);

// With lpData null, *lpcbData receives the data's size in bytes; with a buffer smaller than the
// data, ERROR_MORE_DATA and the size. lpReserved must be null.
LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                      DWORD* lpcbData);

// Stores cbData bytes (none at all when cbData is 0) as given; the type is kept, not checked.
LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);

// Stores several values in the key lpSubKey below hKey (created, with every missing key on its path,
// as RegCreateKeyExA does) in one replacement of the hive file: all of them or, when any is refused,
// none. A value that already holds the same type and data is not rewritten, and when nothing differs
// the file is not written at all. Each value's name and data are taken as RegSetValueExA takes them;
// hKey must have been opened with KEY_SET_VALUE (a predefined root always has it).
// One named value to store: its name (empty: the key's default value), type and bytes.
struct RegValue {
    QByteArray name;
    DWORD type = REG_NONE;
    QByteArray data;
};

LONG RegSetKeyValuesA(HKEY hKey, const char* lpSubKey, const std::vector<RegValue>& values);

LONG RegDeleteValueA(HKEY hKey, const char* lpValueName);

// Deletes a key that has no subkeys (a key with subkeys answers ERROR_ACCESS_DENIED); an empty path
// deletes the key of the handle itself. A root is never deleted.
LONG RegDeleteKeyA(HKEY hKey, const char* lpSubKey);

LONG RegCloseKey(HKEY hKey);

// The files that unreadable hives were kept as (renamed aside and replaced by empty hives) since the
// last call, oldest first. Any thread.
QStringList takeHivesSetAside();

// The file that holds a predefined root's keys (for messages); empty for any other handle.
QString hivePath(HKEY root);

} // namespace winreg
