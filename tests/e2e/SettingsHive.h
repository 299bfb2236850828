#pragma once
// The program's settings as stored in its REGEDIT4 hive file: the values of the key
// HKEY_LOCAL_MACHINE\Software\Orvandel Tamberlyn\Settings, by name.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace e2e {

// Plain string values carry their text; values stored in another form (hex) carry "hex:" and the
// raw text after the "=". Empty when the file or the key is missing.
QMap<QString, QString> readSettings(const QString& hivePath);

// Writes a hive file that stores `values` (name and plain text, neither needing escapes) under the
// settings key, its folder made first; fails the calling test (ASSERT) when it cannot.
void writeSettings(const QString& hivePath, const QList<QPair<QString, QString>>& values);

} // namespace e2e
