#include "settings/ReadOffsets.h"

#include "accuraterip/DriveOffsets.h"
#include "platform/audio/modBass.h"
#include "platform/registry/RegistryTypes.h"
#include "settings/CRegister.h"

namespace settings {
namespace {

const QString kSection = QStringLiteral("Software\\Orvandel Tamberlyn\\Settings");

} // namespace

QString userReadOffsetName(const QString& driveName)
{
    return QStringLiteral("Read Offset: ") + driveName;
}

QString foundReadOffsetName(const QString& driveName)
{
    return QStringLiteral("Found Read Offset: ") + driveName;
}

QString readOffsetText(std::optional<int> samples)
{
    return samples ? QString::number(*samples) : QString();
}

std::optional<int> readOffsetFrom(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < -kMaxStoredReadOffset || value > kMaxStoredReadOffset)
        return std::nullopt;
    return value;
}

DriveReadOffsets storedReadOffsets(const QString& driveName)
{
    if (driveName.isEmpty())
        return {};
    const CRegister registry;
    const auto read = [&](const QString& name) {
        return readOffsetFrom(registry.REGGetSetting(winreg::HKEY_LOCAL_MACHINE, kSection, name, QString()));
    };
    return {read(userReadOffsetName(driveName)), read(foundReadOffsetName(driveName))};
}

bool storeFoundReadOffset(const QString& driveName, int samples)
{
    if (driveName.isEmpty())
        return false;
    return CRegister().REGSaveSetting(winreg::HKEY_LOCAL_MACHINE, kSection, foundReadOffsetName(driveName),
                                      readOffsetText(samples));
}

QString driveNameOf(int drive)
{
    bass::CdDriveIdentity identity;
    if (drive < 0 || !bass::BASS_CD_GetDriveIdentity(bass::DWORD(drive), &identity))
        return {};
    return accuraterip::driveNameOf(QString::fromStdString(identity.vendor), QString::fromStdString(identity.model));
}

} // namespace settings
