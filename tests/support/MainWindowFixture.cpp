/*
 * Puts an audio double in place of the installed library, gives the program folder a face, and
 * builds the window on both. The constructor does the first two, so a test can swap the face or
 * set drives before startWindow(). Teardown destroys the window before the previous library
 * returns.
 */
#include "support/MainWindowFixture.h"

#include "platform/movie/MovieControl.h"

#include <QFile>

namespace testing_support {
namespace {

// A face that reports every mouse press and key press it receives as a command of its own.
const char kSpyFace[] = R"(import QtQuick
Item {
    width: 700; height: 603
    focus: true
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: (mouse) => movie.fscommand("spy-press", mouse.button === Qt.RightButton ? "right" : "other")
    }
    Keys.onPressed: (event) => movie.fscommand("spy-key", String(event.key))
}
)";

} // namespace

MainWindowFixture::MainWindowFixture()
    : previousAudio_(bass::installAudioLibrary(&audio))
{
    writeFace(programFolder.path(), kSpyFace);
}

bool writeFace(const QString& folder, const char* document)
{
    // WriteOnly truncates, so a second call replaces the earlier face.
    QFile face(folder + QStringLiteral("/Main.swf"));
    return face.open(QIODevice::WriteOnly) && face.write(document) >= 0;
}

MainWindowFixture::~MainWindowFixture()
{
    window.reset();
    bass::installAudioLibrary(previousAudio_);
}

bool MainWindowFixture::startWindow(const platform::Twips& twips)
{
    window = std::make_unique<frmMain>(programFolder.path(), twips);
    // Connected before Load() so that variables set during loading are logged too.
    QObject::connect(window->Flash, &platform::MovieControl::variableSet, window.get(),
                     [this](const QString& name, const QString& value) {
                         audio.calls.push_back("SetVariable(" + name.toStdString() + "," + value.toStdString() + ")");
                     });
    return window->Load();
}

fakes::FakeDrive MainWindowFixture::discDrive(int tracks, int letter)
{
    fakes::FakeDrive drive;
    drive.letter = letter;
    // Bytes: 60 s at 44,100 frames of 4 bytes is 10,584,000 a track.
    drive.trackLengths.assign(std::size_t(tracks), 60 * 176400);
    return drive;
}

} // namespace testing_support
