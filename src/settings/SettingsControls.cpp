// Behaviour of the settings panels' own controls.
#include "app/frmMain.h"
#include "settings/modDialog.h"

void frmMain::connectSettingsControls()
{
    connect(formatPanel.extractModeGroup, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            optExtractMode_Click(index);
    });
    connect(generalOptions.cmdBrowseFolder, &QPushButton::clicked, this, [this] { cmdBrowseFolder_Click(); });
}

void frmMain::cmdBrowseFolder_Click()
{
    const QString folder =
        modDialog::BrowseForFolder(this, QStringLiteral("Please, Select a folder to be the extraction path."),
                                   generalOptions.txtExtractPath->text());
    if (!folder.isEmpty())
        generalOptions.txtExtractPath->setText(folder);
}

void frmMain::optExtractMode_Click(int index)
{
    if (index < 0 || index >= settings::kFormatCount)
        return;
    QFrame* panel = formatPanel.frFormatSettings[std::size_t(index)];
    panel->raise();
    panel->repaint();
}
