// Behaviour of the settings panels' own controls.
#include "app/frmMain.h"

void frmMain::connectSettingsControls()
{
    connect(formatPanel.extractModeGroup, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            optExtractMode_Click(index);
    });
}

void frmMain::optExtractMode_Click(int index)
{
    if (index < 0 || index >= settings::kFormatCount)
        return;
    QFrame* panel = formatPanel.frFormatSettings[std::size_t(index)];
    panel->raise();
    panel->repaint();
}
