// The size a picture's header gives, for the FLAC picture block: pictures Qt encodes, of each kind
// of PNG and JPEG, and what is no picture or cut short.
#include "platform/tags/ImageShape.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A failed save is not reported here; the test's check for empty data catches it.
    image.save(&buffer, format);
    return data;
}

QImage filled(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(Qt::darkCyan);
    return image;
}

// `colours` must be 1 to 256: it divides below, and an Indexed8 pixel holds one byte.
QImage indexed(int width, int height, int colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    // qRgb keeps the low 8 bits of each channel, so index 7 gives red 280 - 256 = 24. Entries
    // still differ, because 7 * index modulo 256 does not repeat below 256.
    for (int index = 0; index < colours; ++index)
        image.setColor(index, qRgb(index * 40, 255 - index * 30, 7 * index));
    for (int y = 0; y < height; ++y) {
        // At 20 x 20 the sum reaches only 38, so 39 of 200 colours appear. The expected 200 is
        // thus the palette's size, not the number of colours in use.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x + y) % colours));
    }
    return image;
}

TEST(ImageShape, WidthHeightAndDepthFromTheHeader)
{
    struct Case {
        const char* name;
        QByteArray image;
        platform::ImageShape expected;
    };
    const QByteArray png = encoded(filled(31, 17, QImage::Format_RGB32), "PNG");
    const QByteArray jpeg = encoded(filled(640, 480, QImage::Format_RGB32), "JPG");
    // Expected values are width, height, bits per pixel and palette size, 0 without a palette. The
    // PNG cut at 20 bytes keeps its signature (8), chunk length and type (8) and width (4) but
    // loses the height, so even the width must come back as 0.
    const std::vector<Case> cases{
        {"PNG, RGB", png, {31, 17, 24, 0}},
        {"PNG, RGB and alpha", encoded(filled(5, 300, QImage::Format_ARGB32), "PNG"), {5, 300, 32, 0}},
        {"PNG, grey", encoded(filled(12, 2, QImage::Format_Grayscale8), "PNG"), {12, 2, 8, 0}},
        {"PNG, 200 colours", encoded(indexed(20, 20, 200), "PNG"), {20, 20, 8, 200}},
        {"JPEG, colour", jpeg, {640, 480, 24, 0}},
        {"JPEG, grey", encoded(filled(3, 9, QImage::Format_Grayscale8), "JPG"), {3, 9, 8, 0}},
        {"PNG cut in its header", png.left(20), {0, 0, 0, 0}},
        {"JPEG cut before its frame", jpeg.left(20), {0, 0, 0, 0}},
        {"GIF", QByteArray("GIF89a\x10\0\x10\0\x80\0\0", 13), {0, 0, 0, 0}},
        {"no picture", QByteArray("not a picture at all"), {0, 0, 0, 0}},
        {"nothing", QByteArray(), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Only cases with an expected size need a picture; empty data is valid input for the
        // others.
        if (c.expected.width > 0) {
            ASSERT_FALSE(c.image.isEmpty()) << c.name << ": Qt made no picture";
        }
        const platform::ImageShape shape = platform::imageShape(c.image);
        EXPECT_EQ(shape.width, c.expected.width) << c.name;
        EXPECT_EQ(shape.height, c.expected.height) << c.name;
        EXPECT_EQ(shape.depth, c.expected.depth) << c.name;
        EXPECT_EQ(shape.colors, c.expected.colors) << c.name;
    }
}

} // namespace
