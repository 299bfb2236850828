/*
 * Turns failures into readable text and shows it in modal boxes with a single OK button. Each Show
 * function passes its arguments to a text builder and hands the finished string to the platform's
 * message box, so the wording can be had without opening a box. The audio code table stands apart:
 * neither box looks a code up, so a caller wanting that text must fetch it and pass it in as the
 * message.
 */
#include "errors/ErrorMessages.h"

#include "platform/dialogs/MessageBox.h"

#include <array>
#include <utility>

namespace errors {
namespace {
// Both text builders break lines with this same pair.
const QString kLineBreak = QStringLiteral("\r\n");
}

QString routineErrorText(const QVariant& module, const QVariant& routine, const QVariant& number,
                         const QVariant& description)
{
    // A variant that cannot be converted to text yields an empty string, so the box still appears,
    // with a gap in that place. Number 13 gives the line "Error #13", and the description follows
    // on its own line.
    return QStringLiteral("Error in routine : ") + routine.toString() + QStringLiteral("in module : ")
        + module.toString() + kLineBreak + QStringLiteral("Error #") + number.toString() + kLineBreak
        + description.toString();
}

void ShowRoutineError(const QVariant& module, const QVariant& routine, const QVariant& number,
                      const QVariant& description)
{
    platform::showMessageBox({routineErrorText(module, routine, number, description), platform::kApplicationTitle,
                              platform::MessageIcon::None, platform::MessageButtons::Ok});
}

QString errorCodeText(const QString& message, int code)
{
    // Zero is not special here: message "Can't play" with code 0 still gets a blank line and
    // "Error Code : 0".
    if (code == -1)
        return message;
    return message + kLineBreak + kLineBreak + QStringLiteral("Error Code : ") + QString::number(code);
}

void ShowErrorCode(const QString& message, int code)
{
    platform::showMessageBox({errorCodeText(message, code), QStringLiteral("Error"), platform::MessageIcon::Critical,
                              platform::MessageButtons::Ok});
}

QString BassErrorText(int code)
{
    // Built once, on the first call. The array size must follow the number of rows: a size too
    // large would pad the table with null texts, one too small does not compile.
    static const std::array<std::pair<int, const char*>, 36> kTexts{{
        {0, "All is OK"},
        {1, "Memory Error"},
        {2, "Can't Open the File"},
        {3, "Can't Find a Free Sound Driver"},
        {4, "The Sample Buffer Was Lost - Please Report This!"},
        {5, "Invalid Handle"},
        {6, "Unsupported Format"},
        {7, "Invalid Playback Position"},
        {8, "BASS_Init Has Not Been Successfully Called"},
        {9, "BASS_Start Has Not Been Successfully Called"},
        {10, "Can't Initialize CD"},
        {11, "BASS_CDInit Has Not Been Successfully Called"},
        {12, "No CD in drive"},
        {13, "Can't Play the Selected CD Track"},
        {14, "Already Initialized"},
        {15, "CD Has No Volume Control"},
        {16, "Not Paused"},
        {17, "Not An Audio Track"},
        {18, "Can't Get a Free Channel"},
        {19, "An Illegal Type Was Specified"},
        {20, "An Illegal Parameter Was Specified"},
        {21, "No 3D Support"},
        {22, "No EAX Support"},
        {23, "Illegal Device Number"},
        {24, "Not Playing"},
        {25, "Illegal Sample Rate"},
        {27, "The Stream is Not a File Stream (WAV/MP3)"},
        {29, "No Hardware Voices Available"},
        {31, "The MOD music has no sequence data"},
        {32, "No Internet connection could be opened"},
        {33, "Couldn't create the file"},
        {34, "Effects are not enabled"},
        {35, "The channel is playing"},
        {37, "The requested data is not available"},
        {38, "The channel is a 'decoding channel'"},
        {-1, "Some Other Mystery Error"},
    }};
    // A plain search by value, so gaps such as 26 or 28 need no filler rows and the place of -1 at
    // the end has no meaning.
    for (const auto& [known, text] : kTexts) {
        if (known == code)
            return QString::fromLatin1(text);
    }
    return {};
}

} // namespace errors
