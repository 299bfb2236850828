#include "AlsaCapture.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace audiotest {

AlsaCapture::AlsaCapture(const std::string& asoundrc)
{
    const std::string home = home_.path().toStdString();
    std::ofstream rc(home + "/.asoundrc");
    if (asoundrc.empty())
        rc << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << home
           << "/capture.raw\"\n  format \"raw\"\n}\n";
    else
        rc << asoundrc;
    rc.close();
    if (const char* previous = std::getenv("HOME")) {
        hadHome_ = true;
        previousHome_ = previous;
    }
    setenv("HOME", home.c_str(), 1);
    // ALSA keeps its configuration once read; make it read this HOME's .asoundrc.
    snd_config_update_free_global();
}

AlsaCapture::~AlsaCapture()
{
    if (hadHome_)
        setenv("HOME", previousHome_.c_str(), 1);
    else
        unsetenv("HOME");
    snd_config_update_free_global();
}

std::string AlsaCapture::captured() const
{
    std::ifstream in(home_.path().toStdString() + "/capture.raw", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace audiotest
