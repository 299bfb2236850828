#pragma once
// The program's settings as stored in its REGEDIT4 hive file: the values of the key
// HKEY_LOCAL_MACHINE\Software\Orvandel Tamberlyn\Settings, by name.

#include <QMap>
#include <QString>

namespace e2e {

// Plain string values carry their text; values stored in another form (hex) carry "hex:" and the
// raw text after the "=". Empty when the file or the key is missing.
QMap<QString, QString> readSettings(const QString& hivePath);

} // namespace e2e
