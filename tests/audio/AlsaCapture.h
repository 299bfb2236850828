#pragma once
// A temporary HOME whose .asoundrc routes ALSA's "default" output into a raw capture file (ALSA's
// file plugin over the null device), so tests hear what the library plays without a sound card.

#include <QTemporaryDir>

#include <string>

namespace audiotest {

class AlsaCapture {
public:
    // `asoundrc` replaces the capturing configuration when given.
    explicit AlsaCapture(const std::string& asoundrc = {});
    ~AlsaCapture();
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;

    std::string captured() const;
    std::string home() const { return home_.path().toStdString(); }

private:
    QTemporaryDir home_;
    std::string previousHome_;
    bool hadHome_ = false;
};

} // namespace audiotest
