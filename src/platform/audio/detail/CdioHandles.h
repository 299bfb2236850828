#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// Owners for libcdio and libcdio-paranoia handles. A paranoia drive object is closed without
// touching the CdIo handle it reads through: that handle has its own owner.

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <memory>

namespace bass::cd {

struct CdioDeleter {
    void operator()(CdIo_t* handle) const { cdio_destroy(handle); }
};
using CdioPtr = std::unique_ptr<CdIo_t, CdioDeleter>;

struct CddaDeleter {
    void operator()(cdrom_drive_t* drive) const { cdio_cddap_close_no_free_cdio(drive); }
};
using CddaPtr = std::unique_ptr<cdrom_drive_t, CddaDeleter>;

struct ParanoiaDeleter {
    void operator()(cdrom_paranoia_t* paranoia) const { cdio_paranoia_free(paranoia); }
};
using ParanoiaPtr = std::unique_ptr<cdrom_paranoia_t, ParanoiaDeleter>;

struct CdtextFieldDeleter {
    void operator()(char* text) const { cdio_free(text); }
};

} // namespace bass::cd
