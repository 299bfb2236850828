#pragma once
// Opens a libcdio handle on a drive device or a disc image (.cue with its .bin, cdrdao .toc).

#include "platform/audio/CdioHandles.h"

#include <string>

namespace bass::cd {

enum class SourceKind { Device, CueImage, TocImage };

// Which kind of source `path` names: a .cue or .toc file name is an image, anything else a device.
SourceKind sourceKindOf(const std::string& path);

// A fresh handle on the source, null when it cannot be opened (no disc, unreadable image).
// TOC images name their data files relative to the TOC's own folder, so they are opened through
// a temporary copy whose file names are made absolute; a CUE sheet whose data file is not named
// after the sheet is opened through a temporary copy beside a link of the expected name.
CdioPtr openSource(const std::string& path);

// The text of a cdrdao TOC with every FILE/AUDIOFILE/DATAFILE name made absolute against `folder`.
std::string absolutizeTocFileNames(const std::string& tocText, const std::string& folder);

} // namespace bass::cd
