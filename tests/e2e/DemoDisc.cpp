#include "DemoDisc.h"

#include "discgen/Synth.h"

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
    return double(trackPcm(track).size()) / kBytesPerSecond;
}

} // namespace e2e::demodisc
