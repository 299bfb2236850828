// The test sink: a track read for its checksums alone (test & copy's first read). Nothing is
// written and no box is shown; the copy read that follows meets and shows any trouble as designed.
#include "rip/FileErrors.h"
#include "rip/Sinks.h"

namespace rip {
namespace {

constexpr bass::DWORD kBlockBytes = 20000;

class TestSink final : public TrackSink {
public:
    Shape shape() const override { return {kBlockBytes, true}; }
    TrackResult noStream() override
    {
        return {false, {}, false, QStringLiteral("the track's stream could not be created")};
    }
    bool open(bass::HSTREAM) override { return true; }
    bool write(const char*, int) override { return true; }
    void finish(bool cancelled, const CancelDuringReads&) override { cancelled_ = cancelled; }
    void abandon(const RoutineError* readError, const CancelDuringReads&) override
    {
        failure_ = readError ? routineErrorReason(*readError) : QStringLiteral("the track could not be read");
    }
    TrackResult result() override
    {
        if (!failure_.isEmpty())
            return {false, {}, false, failure_};
        return {!cancelled_, {}, cancelled_, {}};
    }

private:
    bool cancelled_ = false;
    QString failure_;
};

} // namespace

std::unique_ptr<TrackSink> makeTestSink()
{
    return std::make_unique<TestSink>();
}

} // namespace rip
