#pragma once
// The accessible name and the tooltip of every control on the four panels: screen readers announce
// the name, the mouse shows the tip. A tip a panel gave a control already is kept.

namespace cd {
struct TrackPanel;
struct CdDrivePanel;
}
namespace settings {
struct FormatPanel;
struct GeneralOptionsPanel;
}

namespace views {

void describeControls(cd::TrackPanel& tracks, cd::CdDrivePanel& drive, settings::FormatPanel& format,
                      settings::GeneralOptionsPanel& general);

} // namespace views
