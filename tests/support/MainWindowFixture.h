#pragma once
// A main window over the audio library double, with recorded message boxes, desktop shell and tags,
// in a temporary program folder that holds a minimal face. The double's call log also receives
// every movie variable as "SetVariable(name,value)", so the order of both can be checked.

#include "app/frmMain.h"
#include "doubles/FakeAudioLibrary.h"
#include "doubles/RecordingDesktopShell.h"
#include "doubles/RecordingMessageBoxes.h"
#include "doubles/RecordingTagWriter.h"
#include "support/TemporaryRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    // Makes the window (Initialize) with the given twips per pixel and runs Load. Returns Load's result.
    bool startWindow(const platform::Twips& twips = {15, 15});
    // A drive with an audio disc of `tracks` tracks of one minute each.
    static fakes::FakeDrive discDrive(int tracks, int letter = 3);
    // Calls made since the last clear.
    void clearCalls() { audio.calls.clear(); }

    TemporaryRegistry registry;
    fakes::FakeAudioLibrary audio;
    fakes::RecordingMessageBoxes boxes;
    fakes::RecordingDesktopShell shell;
    fakes::RecordingTagWriter tags;
    QTemporaryDir programFolder;
    std::unique_ptr<frmMain> window;

private:
    bass::AudioLibrary* previousAudio_;
};

// A face that only fills the window: for tests that drive the window's methods, not its face.
inline constexpr const char* kPlainFace = "import QtQuick\nItem { width: 700; height: 603 }\n";

// Writes `document` as the face (Main.swf) into `folder`. False when it cannot be written.
bool writeFace(const QString& folder, const char* document);

} // namespace testing_support
