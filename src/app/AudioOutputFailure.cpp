#include "app/AudioOutputFailure.h"

namespace app {

AudioOutputFailure audioOutputFailure(int code)
{
    const QString lineBreak = QStringLiteral("\r\n");
    // "correclty" (sic), twice: the box's fixed text, which users and their reports rely on.
    const QString standard =
        QStringLiteral("Error: Couldn't Initialize Digital Output, The program will not work correclty.") + lineBreak
        + QStringLiteral("The sound device may not be installed correclty.") + lineBreak;
    switch (code) {
    case 1: return {standard + QStringLiteral("Error Code:BASS_ERROR_MEM"), false};
    case 3: return {standard + QStringLiteral("Error Code:BASS_ERROR_DRIVER"), false};
    case 6: return {standard + QStringLiteral("Error Code:BASS_ERROR_FORMAT"), false};
    case 14:
        return {QStringLiteral("Error: Couldn't Initialize Digital Output.") + lineBreak
                    + QStringLiteral("Error Code:BASS_ERROR_ALREADY"),
                true};
    case 21: return {standard + QStringLiteral("Error Code:BASS_ERROR_NO3D"), false};
    case 23: return {standard + QStringLiteral("Error Code:BASS_ERROR_DEVICE"), true};
    case -1: return {standard + QStringLiteral("Error Code:BASS_ERROR_UNKNOWN"), false};
    default: return {standard + QStringLiteral("Error Code:BASS_ERROR_UNKNOWN2"), false};
    }
}

} // namespace app
