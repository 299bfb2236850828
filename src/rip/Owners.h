#pragma once
// One family of move-only owners for what an extraction holds from the audio library: a decoding
// stream, a WMA encoder and a locked drive door. Each releases its handle exactly once, when it
// goes or on reset(), and a moved-from owner holds nothing. User-interface thread.

#include "platform/audio/modBass.h"

#include <utility>

namespace rip {

// Traits: `Handle`, the value that means "nothing" (`none`) and how a held handle is given back.
template<class Traits>
class Owner {
public:
    using Handle = typename Traits::Handle;

    Owner() = default;
    explicit Owner(Handle handle)
        : handle_(handle)
    {
    }
    ~Owner() { reset(); }
    Owner(Owner&& other) noexcept
        : handle_(std::exchange(other.handle_, Traits::none))
    {
    }
    Owner& operator=(Owner&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Traits::none);
        }
        return *this;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::none; }
    // Gives the handle back now; later calls and the destructor do nothing.
    void reset()
    {
        if (handle_ != Traits::none)
            Traits::release(std::exchange(handle_, Traits::none));
    }

private:
    Handle handle_ = Traits::none;
};

struct StreamTraits {
    using Handle = bass::HSTREAM;
    static constexpr Handle none = 0;
    // Stopped, then freed.
    static void release(Handle stream)
    {
        bass::BASS_ChannelStop(stream);
        bass::BASS_StreamFree(stream);
    }
};

struct WmaEncoderTraits {
    using Handle = bass::HWMENCODE;
    static constexpr Handle none = 0;
    // Closing the encoder completes its file.
    static void release(Handle encoder) { bass::BASS_WMA_EncodeClose(encoder); }
};

struct DoorLockTraits {
    using Handle = int; // the library's drive number; 0 is a drive
    static constexpr Handle none = -1;
    static void release(Handle drive) { bass::BASS_CD_Door(bass::DWORD(drive), bass::kDoorUnlock); }
};

// A stream handle, stopped and freed when it goes.
using StreamOwner = Owner<StreamTraits>;
// A WMA encoder handle, closed (its file completed) when it goes.
using WmaEncoderOwner = Owner<WmaEncoderTraits>;
// A locked door, unlocked when it goes.
using DoorLock = Owner<DoorLockTraits>;

// Locks the door of `drive` and returns its owner.
inline DoorLock lockDoor(int drive)
{
    bass::BASS_CD_Door(bass::DWORD(drive), bass::kDoorLock);
    return DoorLock(drive);
}

} // namespace rip
