#pragma once
// A ripped file as FFmpeg's tools see it: the codec of its audio stream, the stream's bit rate, and
// its length when decoded to PCM.

#include <QMap>
#include <QString>

namespace e2e {

struct MediaFile {
    QString codec; // "mp3", "vorbis", "wmav2", ...; empty when ffprobe finds no audio
    qint64 bitRate = 0; // of the audio stream, 0 when not given
    double decodedSeconds = -1; // -1 when ffmpeg cannot decode it
    QMap<QString, QString> tags; // of the container and the audio stream, keys in lower case
};

MediaFile inspectMedia(const QString& path);

} // namespace e2e
