#pragma once
// The size of a picture as its file's header gives it (PNG and JPEG), for the picture blocks of FLAC
// and Ogg files. Pure; any thread; reads only the header.

#include <QByteArray>

namespace platform {

struct ImageShape {
    int width = 0; // pixels; 0 when unknown
    int height = 0;
    int depth = 0; // bits per pixel; 0 when unknown
    int colors = 0; // palette entries of an indexed picture; 0 otherwise
};

// A picture of another kind, or one cut short before its size, gives zeros.
ImageShape imageShape(const QByteArray& image);

} // namespace platform
