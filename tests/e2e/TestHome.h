#pragma once
// A temporary home folder for one run of the program: its own configuration (the registry hive),
// caches, runtime folder (the single-instance lock), state, and an .asoundrc that sends ALSA's
// "default" output into a raw capture file, so playback is heard without a sound card.

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace e2e {

class TestHome {
public:
    TestHome();

    bool valid() const { return folder_.isValid(); }
    QString path() const { return folder_.path(); }
    QString capturePath() const;
    qint64 capturedBytes() const; // 0 while nothing has been played
    QString hivePath() const;
    QString ripFolder() const; // the program's default output folder in this home

    // The environment the program runs in on `display`.
    QProcessEnvironment environment(const QString& display) const;

private:
    QTemporaryDir folder_;
};

} // namespace e2e
