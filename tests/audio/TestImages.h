#pragma once
// The disc images the audio tests read, written into a folder at run time, with what each holds.

#include "discgen/DiscImage.h"

#include <string>
#include <vector>

namespace audiotest {

struct TestImage {
    std::string file; // image file name inside the folder (drives are listed in name order)
    discgen::DiscContent disc; // what was written
    std::string cdText; // the expected CD-TEXT block, empty when the disc has none
};

// Writes the test images into `folder` and describes them, in drive order:
//  0 "a-text.cue":  three audio tracks of odd sector counts with CD-TEXT (Latin-1 text, a title with '=')
//  1 "b-plain.toc": two audio tracks, no CD-TEXT (cdrdao TOC)
//  2 "c-data.cue":  a data track first and last around two audio tracks, no CD-TEXT
//  3 "d-text.toc":  two audio tracks with CD-TEXT (cdrdao TOC)
//  4 "e-renamed.cue": the tracks of "b-plain" in a CUE sheet whose data file has another name
//  5 "f-music.cue": one short synthesised piece
std::vector<TestImage> writeTestImages(const std::string& folder);

// Track `index` of a described disc as bytes.
std::string trackBytes(const discgen::DiscContent& disc, std::size_t index);

} // namespace audiotest
