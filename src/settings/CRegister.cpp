#include "settings/CRegister.h"

#include "platform/registry/Registry.h"
#include "platform/registry/UniqueKey.h"

using namespace winreg;

namespace {

// The value name passed to the system: null addresses the key's default value.
const char* valueNameFor(const QString& sKey, const QByteArray& name)
{
    return sKey == QLatin1String("*") ? nullptr : name.constData();
}

} // namespace

bool CRegister::REGDeleteSetting(HKEY regHKEY, const QString& sSection, const QString& sKey) const
{
    UniqueKey key;
    if (!sKey.isEmpty()) {
        const QByteArray path = REGTrimSection(sSection).toUtf8();
        if (RegOpenKeyExA(regHKEY, path.constData(), 0, KEY_ALL_ACCESS, key.out()) != ERROR_SUCCESS)
            return false;
        const QByteArray name = sKey.toUtf8();
        return RegDeleteValueA(key.get(), valueNameFor(sKey, name)) == ERROR_SUCCESS;
    }
    if (RegOpenKeyExA(regHKEY, "", 0, KEY_ALL_ACCESS, key.out()) != ERROR_SUCCESS)
        return false;
    const QByteArray section = sSection.toUtf8();
    return RegDeleteKeyA(key.get(), section.constData()) == ERROR_SUCCESS;
}

QString CRegister::REGGetSetting(HKEY regHKEY, const QString& sSection, const QString& sKey,
                                 const QString& sDefault) const
{
    const QByteArray path = REGTrimSection(sSection).toUtf8();
    UniqueKey key;
    LONG opened = RegOpenKeyExA(regHKEY, path.constData(), 0, KEY_ALL_ACCESS, key.out());
    if (opened == ERROR_ACCESS_DENIED)
        opened = RegOpenKeyExA(regHKEY, path.constData(), 0, KEY_READ, key.out());
    if (opened != ERROR_SUCCESS)
        return sDefault;

    const QByteArray name = sKey.toUtf8();
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), valueNameFor(sKey, name), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS
        || size == 0)
        return sDefault;
    QByteArray buffer(qsizetype(size), '\0');
    if (RegQueryValueExA(key.get(), valueNameFor(sKey, name), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                         &size)
        != ERROR_SUCCESS)
        return sDefault;
    // The stored text up to its first NUL. Binary data may have no terminator (then every byte is
    // text) or a NUL inside (then what follows it names nothing a reader of the text would see).
    buffer.truncate(qsizetype(size));
    const qsizetype end = buffer.indexOf('\0');
    return QString::fromUtf8(buffer.constData(), end < 0 ? buffer.size() : end);
}

bool CRegister::REGSaveSetting(HKEY regHKEY, const QString& sSection, const QString& sKey, const QString& sValue) const
{
    const QByteArray path = REGTrimSection(sSection).toUtf8();
    UniqueKey key;
    if (RegCreateKeyExA(regHKEY, path.constData(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        key.out(), nullptr)
        != ERROR_SUCCESS)
        return false;
    const QByteArray name = sKey.toUtf8();
    const QByteArray text = sValue.toUtf8();
    // The text with its terminating NUL (constData() always has one); an empty text has no data.
    const DWORD length = text.isEmpty() ? 0 : DWORD(text.size() + 1);
    return RegSetValueExA(key.get(), valueNameFor(sKey, name), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.constData()), length)
        == ERROR_SUCCESS;
}

bool CRegister::REGSaveSettings(HKEY regHKEY, const QString& sSection,
                                const QList<QPair<QString, QString>>& values) const
{
    std::vector<RegValue> stored;
    stored.reserve(std::size_t(values.size()));
    for (const auto& [sKey, sValue] : values) {
        // The same name and data as REGSaveSetting: "*" is the default value; a text is stored
        // with its terminating NUL, an empty text without any data.
        const QByteArray text = sValue.toUtf8();
        stored.push_back({sKey == QLatin1String("*") ? QByteArray() : sKey.toUtf8(), REG_SZ,
                          text.isEmpty() ? QByteArray() : QByteArray(text.constData(), text.size() + 1)});
    }
    const QByteArray path = REGTrimSection(sSection).toUtf8();
    return RegSetKeyValuesA(regHKEY, path.constData(), stored) == ERROR_SUCCESS;
}

QString CRegister::REGTrimSection(const QString& sSection) const
{
    QString path = sSection;
    if (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}
