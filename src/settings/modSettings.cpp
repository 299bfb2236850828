#include "settings/modSettings.h"

#include "platform/registry/RegistryTypes.h"
#include "settings/CRegister.h"
#include "settings/ReadOffsets.h"
#include "settings/SettingValues.h"

namespace modSettings {
namespace {

const QString kSection = QStringLiteral("Software\\Orvandel Tamberlyn\\Settings");

// The registry key of the settings, read and written through one CRegister.
class SettingsKey {
public:
    QString get(const QString& name, const QString& fallback) const
    {
        return registry_.REGGetSetting(winreg::HKEY_LOCAL_MACHINE, kSection, name, fallback);
    }
    // Collects a value for store().
    void save(const QString& name, const QString& value) { pending_.append({name, value}); }
    const QList<QPair<QString, QString>>& collected() const { return pending_; }
    // Writes the collected values in one replacement of the hive: all of them or none. Values that
    // did not change cost nothing, and when none changed nothing is written. True when all are stored.
    bool store()
    {
        const bool stored = registry_.REGSaveSettings(winreg::HKEY_LOCAL_MACHINE, kSection, pending_);
        pending_.clear();
        return stored;
    }

private:
    CRegister registry_;
    QList<QPair<QString, QString>> pending_;
};

QString positionText(const QComboBox* list)
{
    return QString::number(qint16(list->currentIndex()));
}

QString tagName(int index)
{
    return QStringLiteral("WMA Tag#%1").arg(index);
}

// Selects the stored position of a bitrate list; -1 leaves the list without a selection.
void loadListPosition(const SettingsKey& key, QComboBox* list, const QString& name, const QString& fallback)
{
    const std::optional<int> position = settings::storedNumber(key.get(name, fallback));
    if (position && *position >= -1 && *position < list->count())
        list->setCurrentIndex(*position);
}

// Selects the constant or the variable bitrate option.
void loadBitrateMode(const SettingsKey& key, QRadioButton* constant, QRadioButton* variable, const QString& name)
{
    const std::optional<bool> isConstant = settings::storedBoolean(key.get(name, QStringLiteral("1")));
    if (isConstant)
        (*isConstant ? constant : variable)->setChecked(true);
}

// The FLAC level list takes the stored position; a missing value, or one that is no level, gives
// the default level.
void loadFlacLevel(const SettingsKey& key, QComboBox* list)
{
    const std::optional<int> level =
        settings::storedNumber(key.get(QStringLiteral("FLAC Level"), QString::number(settings::kFlacDefaultLevel)));
    list->setCurrentIndex(level && *level >= 0 && *level < list->count() ? *level : settings::kFlacDefaultLevel);
}

void selectStoredFormat(const SettingsKey& key, settings::FormatPanel& panel)
{
    const std::optional<int> format =
        settings::storedNumber(key.get(QStringLiteral("File Format"), QStringLiteral("0")));
    if (format && *format >= 0 && *format < settings::kFormatCount)
        panel.optExtractMode[std::size_t(*format)]->setChecked(true);
}

// "1" or "0", as the values added for the online checks are stored.
QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void loadFlag(const SettingsKey& key, QCheckBox* box, const QString& name, bool fallback)
{
    const std::optional<bool> value = settings::storedBoolean(key.get(name, flagText(fallback)));
    if (value)
        box->setChecked(*value);
}

// The library's number of the drive the list shows (the list is sorted by letter, not by number).
int shownDrive(const Controls& controls)
{
    bool ok = false;
    const int drive = controls.drives.cmbCDDrives->currentData().toInt(&ok);
    return ok ? drive : -1;
}

} // namespace

void LoadOwnReadOffset(const Controls& controls)
{
    settings::GeneralOptionsPanel& general = controls.general;
    const QString drive = settings::driveNameOf(shownDrive(controls));
    const std::optional<int> own = settings::storedReadOffsets(drive).user;
    general.chkOwnReadOffset->setChecked(own.has_value());
    general.spnReadOffset->setValue(own.value_or(0));
    general.chkOwnReadOffset->setEnabled(!drive.isEmpty());
}

namespace {

// Collects every stored value as the panels show it, in the store's order: what SaveSettings
// writes, and what PanelSettings compares.
void collectSettings(const Controls& controls, SettingsKey& key)
{
    settings::FormatPanel& format = controls.format;
    key.save(QStringLiteral("Extract Path"), controls.general.txtExtractPath->text());
    for (int index = 0; index < settings::kFormatCount; ++index) {
        if (format.optExtractMode[std::size_t(index)]->isChecked())
            key.save(QStringLiteral("File Format"), QString::number(index));
    }
    key.save(QStringLiteral("OGG CBR Check"), settings::booleanText(format.optOGGCBR->isChecked()));
    key.save(QStringLiteral("OGG CBR Bitrate"), positionText(format.cmbOGGCBitrate));
    key.save(QStringLiteral("OGG VBR Bitrate"), positionText(format.cmbOGGVBitrate));
    key.save(QStringLiteral("MP3 CBR Check"), settings::booleanText(format.optMP3CBR->isChecked()));
    key.save(QStringLiteral("MP3 CBR Bitrate"), positionText(format.cmbMP3CBitrate));
    key.save(QStringLiteral("MP3 VBR Bitrate"), positionText(format.cmbMP3VBitrate));
    key.save(QStringLiteral("WMA Bitrate"), positionText(format.cmbWMAEncodingBitrate));
    for (int index = 0; index < settings::kWmaTagCount; ++index)
        key.save(tagName(index), format.txtWMATags[std::size_t(index)]->text());
    key.save(QStringLiteral("Drive Index"), positionText(controls.drives.cmbCDDrives));
    // Added after the 18 older values, which keep their order and forms.
    key.save(QStringLiteral("FLAC Level"), positionText(format.cmbFLACLevel));
    key.save(QStringLiteral("Online Lookups"), flagText(controls.general.chkOnlineLookups->isChecked()));
    key.save(QStringLiteral("Test And Copy"), flagText(controls.general.chkTestAndCopy->isChecked()));
    key.save(QStringLiteral("Eject After Ripping"),
             settings::booleanText(controls.general.chkEjectAfterRipping->isChecked()));
    // The selected drive's own correction, kept by the drive's name (none: an empty value).
    const QString drive = settings::driveNameOf(shownDrive(controls));
    const settings::GeneralOptionsPanel& general = controls.general;
    if (!drive.isEmpty() && general.chkOwnReadOffset->isChecked())
        key.save(settings::userReadOffsetName(drive), QString::number(general.spnReadOffset->value()));
    else if (!drive.isEmpty() && settings::storedReadOffsets(drive).user)
        key.save(settings::userReadOffsetName(drive), QString()); // no longer the user's own
}

} // namespace

bool SaveSettings(const Controls& controls)
{
    SettingsKey key;
    collectSettings(controls, key);
    return key.store();
}

SettingTexts PanelSettings(const Controls& controls)
{
    SettingsKey key;
    collectSettings(controls, key);
    return key.collected();
}

void LoadSettings(const Controls& controls)
{
    const SettingsKey key;
    settings::FormatPanel& format = controls.format;
    QLineEdit* path = controls.general.txtExtractPath;
    path->setText(key.get(QStringLiteral("Extract Path"), settings::defaultExtractPath()));
    selectStoredFormat(key, format);
    loadBitrateMode(key, format.optOGGCBR, format.optOGGVBR, QStringLiteral("OGG CBR Check"));
    loadListPosition(key, format.cmbOGGCBitrate, QStringLiteral("OGG CBR Bitrate"), QStringLiteral("6"));
    loadListPosition(key, format.cmbOGGVBitrate, QStringLiteral("OGG VBR Bitrate"), QStringLiteral("6"));
    loadBitrateMode(key, format.optMP3CBR, format.optMP3VBR, QStringLiteral("MP3 CBR Check"));
    loadListPosition(key, format.cmbMP3CBitrate, QStringLiteral("MP3 CBR Bitrate"), QStringLiteral("6"));
    loadListPosition(key, format.cmbMP3VBitrate, QStringLiteral("MP3 VBR Bitrate"), QStringLiteral("5"));
    loadListPosition(key, format.cmbWMAEncodingBitrate, QStringLiteral("WMA Bitrate"), QStringLiteral("4"));
    for (int index = 0; index < settings::kWmaTagCount; ++index) {
        QLineEdit* box = format.txtWMATags[std::size_t(index)];
        box->setText(key.get(tagName(index), box->text()));
    }

    // The drive list keeps a drive selected; choosing the drive it already shows changes nothing,
    // so the user's checkmarks stay.
    QComboBox* drives = controls.drives.cmbCDDrives;
    const std::optional<int> drive =
        settings::storedNumber(key.get(QStringLiteral("Drive Index"), QStringLiteral("0")));
    if (drive && *drive >= 0 && *drive < drives->count() && *drive != drives->currentIndex()) {
        drives->setCurrentIndex(*drive);
        controls.driveChosen();
    }
    loadFlacLevel(key, format.cmbFLACLevel);
    loadFlag(key, controls.general.chkOnlineLookups, QStringLiteral("Online Lookups"), true);
    loadFlag(key, controls.general.chkTestAndCopy, QStringLiteral("Test And Copy"), false);
    loadFlag(key, controls.general.chkEjectAfterRipping, QStringLiteral("Eject After Ripping"), false);
    LoadOwnReadOffset(controls);
}

void RestoreFileFormat(const Controls& controls)
{
    selectStoredFormat(SettingsKey(), controls.format);
}

} // namespace modSettings
