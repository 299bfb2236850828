#include "rip/RipLog.h"

#include "errors/ErrorMessages.h"
#include "platform/audio/modBass.h"
#include "platform/discid/DiscId.h"
#include "platform/files/OutputFile.h"

#include <QFile>

#ifndef TAMBERLYN_VERSION
#error "TAMBERLYN_VERSION: the project's version, given by the build"
#endif

namespace rip {
namespace {

const QString kEol = QStringLiteral("\r\n");

QString hex8(std::uint32_t value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString line(const QString& text)
{
    return text + kEol;
}

// One line for a reason that a message box showed on several.
QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.simplified();
}

} // namespace

QString readModeText(bass::CdReadMode mode)
{
    switch (mode) {
    case bass::kReadSecure: return QStringLiteral("secure with verification");
    case bass::kReadImageOnce: return QStringLiteral("image read once without verification");
    case bass::kReadListening: return QStringLiteral("listening");
    case bass::kReadFast: return QStringLiteral("one fast pass without verification");
    }
    return QStringLiteral("unknown");
}

QString driveKindText(bass::CdDriveKind kind)
{
    switch (kind) {
    case bass::kDrivePhysical: return QStringLiteral("physical drive");
    case bass::kDriveImage: return QStringLiteral("disc image");
    case bass::kDriveSimulatedImage: return QStringLiteral("disc image in a simulated drive");
    }
    return QStringLiteral("unknown");
}

QString ripLogHeader(const RipLogDisc& disc, const QDateTime& when)
{
    QString text;
    text += line(QStringLiteral("Tamberlyn %1 rip log").arg(QStringLiteral(TAMBERLYN_VERSION)));
    text += line(QStringLiteral("Date: ") + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t")));
    if (!disc.toc) {
        text += line(QStringLiteral("Drive: ") + disc.drive);
        text += line(QStringLiteral("Read mode: unknown"));
        text += line(QStringLiteral("Table of contents: not available (") + disc.tocProblem + QLatin1Char(')'));
    } else {
        const bass::CdToc& toc = *disc.toc;
        text += line(QStringLiteral("Drive: ") + disc.drive + QStringLiteral(" (") + driveKindText(toc.kind)
                     + QLatin1Char(')'));
        text += line(QStringLiteral("Read mode: ")
                     + readModeText(toc.kind == bass::kDriveImage ? bass::kReadImageOnce : bass::kReadSecure));
        if (!disc.readOffsetSource.isEmpty())
            text += line(QStringLiteral("Read offset correction: ") + readOffsetText(disc.readOffset)
                         + QStringLiteral(" (") + disc.readOffsetSource + QLatin1Char(')'));
        text += line(QStringLiteral("Table of contents (sectors of 1/75 s; sector 0 is 00:02:00):"));
        text += line(QStringLiteral("  Track  Start sector  Length  Type"));
        for (std::size_t i = 0; i < toc.tracks.size(); ++i) {
            const bass::DWORD start = toc.tracks[i].firstSector;
            const bass::DWORD next = i + 1 < toc.tracks.size() ? toc.tracks[i + 1].firstSector : toc.leadOut;
            text += line(QStringLiteral("  %1  %2  %3  %4")
                             .arg(discTrackNumber(disc, int(i)), 5)
                             .arg(start, 12)
                             .arg(next >= start ? next - start : 0, 6)
                             .arg(toc.tracks[i].audio ? QStringLiteral("audio") : QStringLiteral("data")));
        }
        text += line(QStringLiteral("  Lead-out at sector %1").arg(toc.leadOut));
    }
    if (disc.discId.isEmpty()) {
        text += line(QStringLiteral("MusicBrainz disc ID: not available (") + disc.discIdProblem + QLatin1Char(')'));
    } else {
        text += line(QStringLiteral("MusicBrainz disc ID: ") + disc.discId);
        text += line(QStringLiteral("Submission link: ") + disc.submissionUrl);
    }
    return text + kEol;
}

QString ripLogTrackEntry(const RipLogTrack& track, const TrackAudit& audit)
{
    QString text = line(QStringLiteral("Track %1: %2").arg(track.number).arg(track.file));
    if (track.outcome == TrackOutcome::Ripped) {
        text += line(QStringLiteral("  CRC32: ") + hex8(audit.checksums.crc32()));
        text += line(QStringLiteral("  AccurateRip v1: ") + hex8(audit.checksums.accurateRipV1())
                     + QStringLiteral("  v2: ") + hex8(audit.checksums.accurateRipV2()));
    } else {
        // Only part of the track was read: its checksums would prove nothing.
        text += line(QStringLiteral("  CRC32: -"));
        text += line(QStringLiteral("  AccurateRip v1: -  v2: -"));
    }
    if (audit.report) {
        text += line(QStringLiteral("  Sectors re-read: %1  skipped: %2  (%3)")
                         .arg(audit.report->reReadSectors)
                         .arg(audit.report->skippedSectors)
                         .arg(readModeText(audit.report->mode)));
    } else {
        text += line(QStringLiteral("  Sectors re-read: -  skipped: -  (the track was not read)"));
    }
    if (!audit.readNote.isEmpty())
        text += line(QStringLiteral("  Read: ") + audit.readNote);
    if (audit.testAndCopy) {
        const TestAndCopy& both = *audit.testAndCopy;
        const auto crc = [](const std::optional<std::uint32_t>& value) {
            return value ? hex8(*value) : QStringLiteral("-");
        };
        QString said =
            QStringLiteral("  Test CRC ") + crc(both.testCrc) + QStringLiteral(", copy CRC ") + crc(both.copyCrc);
        if (both.suspicious)
            said += QStringLiteral("  suspicious");
        if (!both.why.isEmpty())
            said += QStringLiteral(" (") + both.why + QLatin1Char(')');
        text += line(said);
    }
    if (audit.verdict)
        text += line(QStringLiteral("  ") + accuraterip::verdictLine(*audit.verdict));
    switch (track.outcome) {
    case TrackOutcome::Ripped: text += line(QStringLiteral("  Result: ripped")); break;
    case TrackOutcome::Cancelled: text += line(QStringLiteral("  Result: stopped")); break;
    case TrackOutcome::Failed:
        text += line(QStringLiteral("  Result: failed (") + oneLine(track.reason) + QLatin1Char(')'));
        break;
    }
    return text;
}

QString readOffsetText(int samples)
{
    return samples > 0 ? QStringLiteral("+") + QString::number(samples) : QString::number(samples);
}

QString ripLogClosing(int ripped, int failed, int cancelled, bool stopped, const QString& summary)
{
    QString text =
        line(QStringLiteral("%1 track(s) ripped, %2 failed, %3 stopped%4.")
                 .arg(ripped)
                 .arg(failed)
                 .arg(cancelled)
                 .arg(stopped ? QStringLiteral("; the job was stopped, later tracks were not read") : QString()));
    if (!summary.isEmpty())
        text += line(summary);
    return text + kEol;
}

RipLogDisc describeDisc(int drive)
{
    RipLogDisc disc;
    const char* description = bass::BASS_CD_GetDriveDescription(bass::DWORD(drive));
    disc.drive = description ? QString::fromUtf8(description) : QStringLiteral("unknown drive");
    bass::CdToc toc;
    if (!bass::BASS_CD_GetTOC(bass::DWORD(drive), &toc)) {
        disc.tocProblem = errors::BassErrorText(bass::BASS_ErrorGetCode());
        disc.discIdProblem = QStringLiteral("no table of contents");
        return disc;
    }
    std::string why;
    const auto id = platform::discid::musicBrainzDisc(toc, &why);
    if (id) {
        disc.discId = QString::fromStdString(id->id);
        disc.submissionUrl = QString::fromStdString(id->submissionUrl);
    } else {
        disc.discIdProblem = QString::fromStdString(why);
    }
    disc.toc = std::move(toc);
    return disc;
}

int discTrackNumber(const RipLogDisc& disc, int track)
{
    return (disc.toc ? int(disc.toc->firstTrack) : 1) + track;
}

TrackAudit auditFor(const RipLogDisc& disc, int track, int trackBytes)
{
    // AccurateRip's first and last tracks are the disc's first and last audio tracks.
    bool first = false;
    bool last = false;
    if (disc.toc) {
        const auto& tracks = disc.toc->tracks;
        int firstAudio = -1;
        int lastAudio = -1;
        for (int i = 0; i < int(tracks.size()); ++i) {
            if (!tracks[std::size_t(i)].audio)
                continue;
            if (firstAudio < 0)
                firstAudio = i;
            lastAudio = i;
        }
        first = track == firstAudio;
        last = track == lastAudio;
    }
    TrackAudit audit;
    audit.checksums = TrackChecksums(std::uint64_t(std::max(trackBytes, 0)), first, last);
    return audit;
}

RipLog::RipLog(const QString& folder)
    : path_(folder + QLatin1Char('/') + QLatin1String(kFileName))
{
}

void RipLog::append(const QString& text)
{
    if (failed_)
        return;
    // Appended without following a link or waiting on a named pipe: only a regular file is written.
    platform::files::Opened opened =
        platform::files::openForWriting(QFile::encodeName(path_).toStdString(), platform::files::OpenMode::Append);
    const QByteArray bytes = text.toUtf8();
    int error = opened.error;
    if (opened.file) {
        error = platform::files::writeAll(opened.file.get(), bytes.constData(), std::size_t(bytes.size()));
        if (const int closing = opened.file.close(); error == 0)
            error = closing;
    }
    if (error != 0) {
        failed_ = true;
        problem_ = QString::fromStdString(platform::files::describe(error));
    }
}

void RipLog::begin(const RipLogDisc& disc, const QDateTime& when)
{
    append(ripLogHeader(disc, when));
}

void RipLog::addTrack(const RipLogTrack& track, const TrackAudit& audit)
{
    switch (track.outcome) {
    case TrackOutcome::Ripped: ++ripped_; break;
    case TrackOutcome::Failed: ++failedTracks_; break;
    case TrackOutcome::Cancelled: ++cancelled_; break;
    }
    append(ripLogTrackEntry(track, audit) + kEol);
}

void RipLog::end(bool stopped, const QString& summary)
{
    append(ripLogClosing(ripped_, failedTracks_, cancelled_, stopped, summary));
}

} // namespace rip
