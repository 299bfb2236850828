#pragma once
// CRegister: reads, writes and deletes text values in the registry. It keeps no state: every call
// opens the key it needs, does one thing and closes the key. Failures are results (the default
// text, or false), never errors or messages.
//
// Section paths are key paths below the root with "\" between names; one leading and one trailing
// "\" are ignored. The value name "*" is the key's default value. Texts are stored as UTF-8.

#include "platform/registry/RegistryTypes.h"

#include <QList>
#include <QPair>
#include <QString>

class CRegister {
public:
    // Deletes the value sKey of the key sSection; with sKey empty, deletes the key sSection itself
    // (its path taken as given). True when something was deleted.
    bool REGDeleteSetting(winreg::HKEY regHKEY, const QString& sSection, const QString& sKey) const;

    // The stored text, or sDefault when the key or value is missing, cannot be read or holds no data.
    // A key that may be read but not changed is read all the same.
    QString REGGetSetting(winreg::HKEY regHKEY, const QString& sSection, const QString& sKey,
                          const QString& sDefault) const;

    // Stores sValue as a string value, creating the key and every missing key above it. An empty
    // text is stored as a value with no data, which reads back as the default. True when written.
    bool REGSaveSetting(winreg::HKEY regHKEY, const QString& sSection, const QString& sKey,
                        const QString& sValue) const;

    // Stores every (name, value) pair of `values` as REGSaveSetting would, but in one write of the
    // registry: all of them or none. Pairs that are stored already are not written again, and when
    // none differs nothing is written. True when every value is stored.
    bool REGSaveSettings(winreg::HKEY regHKEY, const QString& sSection,
                         const QList<QPair<QString, QString>>& values) const;

private:
    // Drops one leading "\" and then one trailing "\".
    QString REGTrimSection(const QString& sSection) const;
};
