#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// Opens a libcdio handle on a drive device or a disc image (.cue sheet, cdrdao .toc).

#include "platform/audio/detail/CdioHandles.h"

#include <memory>
#include <string>
#include <vector>

namespace bass::cd {

class CueImage;

enum class SourceKind { Device, CueImage, TocImage };

// Which kind of source `path` names: a .cue or .toc file name is an image, anything else a device.
SourceKind sourceKindOf(const std::string& path);

struct OpenedSource {
    CdioPtr handle;
    // For a cue sheet: the disc it describes, whose sectors every read takes (the handle reads a
    // normalised sheet over an empty data file of the same layout). Null for other sources.
    std::shared_ptr<CueImage> image;
};

// A fresh handle on the source; a null handle with `why` set when it cannot be opened (no disc,
// unreadable image, a file the sheet names missing or of another format).
// A cue sheet is read by our own parser and libcdio is given a normalised sheet of the same layout;
// a TOC names its data files relative to its own folder, so it is opened through a copy whose file
// names are made absolute. Both copies live in a private folder only while libcdio opens them.
OpenedSource openDiscSource(const std::string& path, std::string& why);

// openDiscSource() without the image and the reason.
CdioPtr openSource(const std::string& path);

// The text of a cdrdao TOC with every FILE/AUDIOFILE/DATAFILE name made absolute against `folder`.
// `named`, when given, receives every file name the TOC names, made absolute (escapes kept).
std::string absolutizeTocFileNames(const std::string& tocText, const std::string& folder,
                                   std::vector<std::string>* named = nullptr);

} // namespace bass::cd
