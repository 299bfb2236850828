// Behaviour of the settings panels' own controls.
#include "settings/SettingsControls.h"

#include "settings/modDialog.h"

namespace settings {

SettingsControls::SettingsControls(QWidget& window, FormatPanel& format, GeneralOptionsPanel& general)
    : window_(window)
    , format_(format)
    , general_(general)
{
}

void SettingsControls::connectControls()
{
    QObject::connect(format_.extractModeGroup, &QButtonGroup::idToggled, &window_, [this](int index, bool checked) {
        if (checked)
            optExtractMode_Click(index);
    });
    QObject::connect(general_.cmdBrowseFolder, &QPushButton::clicked, &window_, [this] { cmdBrowseFolder_Click(); });
}

void SettingsControls::cmdBrowseFolder_Click()
{
    const QString folder =
        modDialog::BrowseForFolder(&window_, QStringLiteral("Please, Select a folder to be the extraction path."),
                                   general_.txtExtractPath->text());
    if (!folder.isEmpty())
        general_.txtExtractPath->setText(folder);
}

void SettingsControls::optExtractMode_Click(int index)
{
    if (index < 0 || index >= settings::kFormatCount)
        return;
    QFrame* panel = format_.frFormatSettings[std::size_t(index)];
    panel->raise();
    panel->repaint();
}

} // namespace settings
