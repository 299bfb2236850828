#include "views/GeneralOptionsPanel.h"

#include <QDir>

namespace settings {

QString defaultExtractPath()
{
    return QDir::homePath() + QStringLiteral("/Ripped Audio");
}

void GeneralOptionsPanel::build(QWidget* window, const platform::Twips& tw)
{
    frGeneralOptions = new QGroupBox(QStringLiteral("General Options"), window);
    frGeneralOptions->setObjectName(QStringLiteral("frGeneralOptions"));
    frGeneralOptions->resize(tw.toPixelsX(7605), tw.toPixelsY(5300));

    lblExtractPath =
        new SCLabel(QStringLiteral("Specifiy the folder which the tracks will be ripped into:-"), frGeneralOptions);
    lblExtractPath->setObjectName(QStringLiteral("lblExtractPath"));
    lblExtractPath->setGeometry(tw.rect(225, 450, 7050, 300));

    txtExtractPath = new QLineEdit(defaultExtractPath(), frGeneralOptions);
    txtExtractPath->setObjectName(QStringLiteral("txtExtractPath"));
    txtExtractPath->setReadOnly(true);
    txtExtractPath->setGeometry(tw.rect(225, 825, 5625, 375));

    cmdBrowseFolder = new QPushButton(QStringLiteral("Browse..."), frGeneralOptions);
    cmdBrowseFolder->setObjectName(QStringLiteral("cmdBrowseFolder"));
    cmdBrowseFolder->setGeometry(tw.rect(6000, 810, 1350, 405));

    chkOnlineLookups = new QCheckBox(QStringLiteral("Online lookups"), frGeneralOptions);
    chkOnlineLookups->setObjectName(QStringLiteral("chkOnlineLookups"));
    chkOnlineLookups->setChecked(true);
    chkOnlineLookups->setToolTip(
        QStringLiteral("Compare each ripped track with the AccurateRip database and find the drive's read offset"));
    chkOnlineLookups->setGeometry(tw.rect(225, 1575, 7050, 330));

    chkTestAndCopy = new QCheckBox(QStringLiteral("Test && copy"), frGeneralOptions);
    chkTestAndCopy->setObjectName(QStringLiteral("chkTestAndCopy"));
    chkTestAndCopy->setToolTip(QStringLiteral("Read every track twice and compare the two reads"));
    chkTestAndCopy->setGeometry(tw.rect(225, 2025, 7050, 330));

    chkOwnReadOffset =
        new QCheckBox(QStringLiteral("Use my own read offset correction for this drive (samples):"), frGeneralOptions);
    chkOwnReadOffset->setObjectName(QStringLiteral("chkOwnReadOffset"));
    chkOwnReadOffset->setToolTip(QStringLiteral(
        "Unchecked, the correction comes from the AccurateRip drive list or is found on a disc the database knows"));
    chkOwnReadOffset->setGeometry(tw.rect(225, 2475, 5625, 330));

    spnReadOffset = new QSpinBox(frGeneralOptions);
    spnReadOffset->setObjectName(QStringLiteral("spnReadOffset"));
    spnReadOffset->setRange(-kMaxReadOffsetSamples, kMaxReadOffsetSamples);
    spnReadOffset->setEnabled(false);
    spnReadOffset->setGeometry(tw.rect(6000, 2430, 1350, 375));
    QObject::connect(chkOwnReadOffset, &QCheckBox::toggled, spnReadOffset, &QSpinBox::setEnabled);

    chkEjectAfterRipping = new QCheckBox(QStringLiteral("Eject after ripping"), frGeneralOptions);
    chkEjectAfterRipping->setObjectName(QStringLiteral("chkEjectAfterRipping"));
    chkEjectAfterRipping->setAccessibleName(QStringLiteral("Eject after ripping"));
    chkEjectAfterRipping->setToolTip(
        QStringLiteral("Open the drive's tray when a rip ends with at least one track ripped and was not stopped"));
    chkEjectAfterRipping->setGeometry(tw.rect(225, 2925, 7050, 330));
}

} // namespace settings
