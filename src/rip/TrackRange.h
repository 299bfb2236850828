#pragma once
// Reading part of a disc track without a file: the sectors around a track's sector 450 for finding
// the drive's read offset, or the part of a track where test & copy's two reads differ. Reads a
// decoding stream of the track (with the drive's correction as set) as state.PlaybackChannel,
// pumping events after each block and while a read waits, so the ripping window stays alive and a
// confirmed Stop (state.CancelRequested, left set for the job to see) ends the read even while the
// drive does not answer. User-interface thread.

#include "rip/TrackPump.h"
#include "shared/AppState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rip {

// `bytes` bytes of disc track `track` (0-based) of state.DriveIndex, from byte `from` of the track
// on, read as `pass` says (a fast pass where what is read is proven otherwise); none when the
// stream cannot be made, a read fails or Stop is confirmed.
std::optional<std::vector<unsigned char>> readTrackBytes(shared::AppState& state, int track, std::uint64_t from,
                                                         std::size_t bytes, ReadPass pass = ReadPass::Secure);

// The CRC32 of each 2,352-byte sector of `bytes` (a last part sector included).
std::vector<std::uint32_t> sectorCrcsOf(const std::vector<unsigned char>& bytes);

} // namespace rip
