#pragma once
#ifndef TAMBERLYN_REGISTRY_ENGINE
#error "the registry's engine: outside it, use platform/registry/Registry.h"
#endif
// The REGEDIT4 text form of a hive. Texts stay UTF-8 bytes. A key whose header is followed by the
// comment line ";read-only" is marked read-only; other readers of the format skip it as a comment.

#include "platform/registry/detail/HiveModel.h"

#include <QByteArray>
#include <QString>

namespace winreg {

inline constexpr char kReadOnlyMarker[] = ";read-only";

struct HiveText {
    RegKey root; // named after the hive's root
    QString error; // empty when the text was read
    int errorLine = 0;

    bool ok() const { return error.isEmpty(); }
};

// Reads a hive whose key headers all start with `rootName`. An empty text is an empty hive.
// Key and value deletions ("[-...]", "=-") are refused: a hive holds a whole state, not changes.
HiveText parseRegedit4(const QByteArray& text, const QByteArray& rootName);

// Writes every key (empty ones too) depth first; the root gets a header only when it holds values
// or is read-only. String values ending in their one terminating NUL with no line break in them are
// written as "text"; every other value as dword: or hex(type): bytes, so any data round-trips.
QByteArray writeRegedit4(const RegKey& root);

} // namespace winreg
