/*
 * Answers what the demo disc should hold by asking the generator again rather than reading the
 * disc files, so tests can compare a rip with an independent source. The track functions look up
 * the piece on each call, and an index outside the list, negative ones included, throws from at().
 * copyAsHomeDrive instead works on the image files in the program folder.
 */
#include "DemoDisc.h"

#include "discgen/Synth.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace e2e::demodisc {

QByteArray trackPcm(int track)
{
    const std::vector<discgen::Piece> pieces = discgen::demoPieces();
    const std::vector<std::uint8_t> pcm = discgen::renderPiece(pieces.at(std::size_t(track)));
    return QByteArray(reinterpret_cast<const char*>(pcm.data()), qsizetype(pcm.size()));
}

QString trackTitle(int track)
{
    return QString::fromStdString(discgen::demoPieces().at(std::size_t(track)).title);
}

QString title()
{
    return QString::fromUtf8(discgen::kDemoTitle);
}

QString performer()
{
    return QString::fromUtf8(discgen::kDemoPerformer);
}

double trackSeconds(int track)
{
    // Renders the whole track to measure it: 1,764,000 bytes / 176,400 give 10 s.
    return double(trackPcm(track).size()) / kBytesPerSecond;
}

void copyAsHomeDrive(const QString& homePath, const QString& name, const QByteArray& profile)
{
    const QDir source(QStringLiteral(TAMBERLYN_PROGRAM_DIR "/Virtual Drives"));
    const QString folder = homePath + QStringLiteral("/.local/share/Tamberlyn/Virtual Drives");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir drives(folder);
    // QFile::copy does not overwrite, so `name` must not be in use in this home yet.
    ASSERT_TRUE(QFile::copy(source.filePath(QStringLiteral("Tamberlyn Demo Disc.bin")),
                            drives.filePath(name + QStringLiteral(".bin"))));
    QFile sourceCue(source.filePath(QStringLiteral("Tamberlyn Demo Disc.cue")));
    ASSERT_TRUE(sourceCue.open(QIODevice::ReadOnly));
    QByteArray cue = sourceCue.readAll();
    const QByteArray fileLine = "FILE \"Tamberlyn Demo Disc.bin\"";
    // Without this line replace() would change nothing, and the new .cue would go on naming the
    // original .bin.
    ASSERT_TRUE(cue.contains(fileLine));
    cue.replace(fileLine, "FILE \"" + name.toUtf8() + ".bin\"");
    QFile copy(drives.filePath(name + QStringLiteral(".cue")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(cue), cue.size());
    QFile profileFile(drives.filePath(name + QStringLiteral(".drive.json")));
    ASSERT_TRUE(profileFile.open(QIODevice::WriteOnly));
    ASSERT_EQ(profileFile.write(profile), profile.size());
}

} // namespace e2e::demodisc
