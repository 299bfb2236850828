#include "platform/tags/ImageShape.h"

#include <QtEndian>

namespace platform {
namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint16 bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

int byteAt(const QByteArray& bytes, qsizetype at)
{
    return int(static_cast<unsigned char>(bytes[at]));
}

// PNG: the IHDR chunk comes first (width, height, bit depth, colour type); an indexed picture's
// palette (PLTE) comes before its first IDAT chunk.
ImageShape pngShape(const QByteArray& png)
{
    constexpr qsizetype kHeader = 8 + 8 + 13; // signature, IHDR's length and type, its data
    if (png.size() < kHeader || png.mid(12, 4) != "IHDR")
        return {};
    const int bitDepth = byteAt(png, 24);
    const int colourType = byteAt(png, 25);
    int channels = 0;
    switch (colourType) {
    case 0: channels = 1; break; // grey
    case 2: channels = 3; break; // RGB
    case 3: channels = 1; break; // palette index
    case 4: channels = 2; break; // grey and alpha
    case 6: channels = 4; break; // RGB and alpha
    default: return {};
    }
    ImageShape shape{int(bigEndian32(png, 16)), int(bigEndian32(png, 20)), bitDepth * channels, 0};
    if (colourType == 3) {
        for (qsizetype at = 8; at + 8 <= png.size();) {
            const quint32 length = bigEndian32(png, at);
            const QByteArray type = png.mid(at + 4, 4);
            if (type == "PLTE") {
                shape.colors = int(length / 3);
                break;
            }
            if (type == "IDAT" || length > quint32(png.size()))
                break;
            at += 12 + qsizetype(length); // length, type, data, CRC
        }
    }
    return shape;
}

// JPEG: the segments up to the first start-of-frame marker (SOF0 to SOF15 but DHT, JPG and DAC),
// which holds the sample precision, the height, the width and the number of components.
ImageShape jpegShape(const QByteArray& jpeg)
{
    qsizetype at = 2; // after SOI
    while (at + 4 <= jpeg.size()) {
        if (byteAt(jpeg, at) != 0xFF)
            return {};
        const int marker = byteAt(jpeg, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan: no frame header came
            return {};
        const int length = bigEndian16(jpeg, at + 2);
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 8 || at + 2 + 8 > jpeg.size())
                return {};
            const int precision = byteAt(jpeg, at + 4);
            return {int(bigEndian16(jpeg, at + 7)), int(bigEndian16(jpeg, at + 5)), precision * byteAt(jpeg, at + 9),
                    0};
        }
        at += 2 + length;
    }
    return {};
}

} // namespace

ImageShape imageShape(const QByteArray& image)
{
    if (image.startsWith(kPngSignature))
        return pngShape(image);
    if (image.startsWith("\xFF\xD8"))
        return jpegShape(image);
    return {};
}

} // namespace platform
