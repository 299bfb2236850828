/*
 * Finds out whether the encoder of a rip's format can be used and, if not, which Debian package
 * brings it. missingEncoder does the looking without showing anything, missingEncoderText words
 * its result, and encoderInstalled joins the two and shows the box.
 */
#include "rip/EncoderCheck.h"

#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "rip/EncoderCommand.h"

namespace rip {

std::optional<NeededEncoder> missingEncoder(const RipPlan& plan)
{
    switch (plan.format) {
    case RipFormat::Ipod:
    case RipFormat::Mp3:
    case RipFormat::Ogg: {
        // The program exactly as the pipeline names it when it starts the encoder ("lame.exe").
        const QString key =
            plan.encoderKey.isEmpty() ? encoderKeyFor(plan.format, plan.constantBitrate) : plan.encoderKey;
        // Just the program's name is used, so the output name is a filler that no file gets.
        const std::string program = composeEncoderCommand(key, plan.bitrate, QStringLiteral("TRACK1")).program;
        if (bass::BASS_Encode_FindProgram(program.c_str()))
            return std::nullopt;
        if (plan.format == RipFormat::Ogg)
            return NeededEncoder{QStringLiteral("OGG"), QStringLiteral("oggenc"), QStringLiteral("vorbis-tools")};
        // iPod and MP3 share this answer: an iPod plan without lame gets a box about the MP3
        // encoder "lame".
        return NeededEncoder{QStringLiteral("MP3"), QStringLiteral("lame"), QStringLiteral("lame")};
    }
    case RipFormat::Wma:
        // The encoder lists its rates only when FFmpeg can write WMA files (encoder and muxer).
        if (bass::BASS_WMA_EncodeGetRates(44100, 0))
            return std::nullopt;
        return NeededEncoder{QStringLiteral("WMA"), QStringLiteral("wmav2"), QStringLiteral("libavcodec59")};
    case RipFormat::Wav:
    case RipFormat::Flac:
    case RipFormat::None: break;
    }
    return std::nullopt;
}

QString missingEncoderText(const NeededEncoder& encoder)
{
    // One arg() call fills all three places in a single pass, so a "%1" inside an inserted text
    // would not be replaced again.
    return QStringLiteral("The %1 encoder \"%2\" was not found.\r\nInstall the Debian package \"%3\" and rip again.")
        .arg(encoder.kind, encoder.program, encoder.package);
}

bool encoderInstalled(const RipPlan& plan)
{
    const std::optional<NeededEncoder> missing = missingEncoder(plan);
    if (!missing)
        return true;
    platform::showMessageBox({missingEncoderText(*missing), QStringLiteral("Encoder missing"),
                              platform::MessageIcon::Critical, platform::MessageButtons::Ok});
    return false;
}

} // namespace rip
