// The face at rest, offscreen with the software renderer: once nothing changes it draws no frame,
// also with the pointer resting on it and with the program sending the same variables again and
// again; while the pointer moves the disc turns; and animations draw at most 30 frames a second.
#include "platform/movie/MovieControl.h"
#include "support/QuickItems.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using testing_support::findItem;

using platform::MovieControl;

const QString kFacePath = QStringLiteral(TAMBERLYN_PROGRAM_DIR "/Main.swf");

// How long the user counts as about once the pointer stops (the face's restAfter), shortened so
// that the cases stay quick.
constexpr int kRestAfterMs = 300;
// Left after the rest period for the short transitions (at most 180 ms) and the tip to end.
constexpr int kSettleMs = 1500;
constexpr int kObserveMs = 1500;

// Counts the frames the movie control renders.
class FrameCounter {
public:
    explicit FrameCounter(MovieControl& movie)
    {
        QObject::connect(
            movie.quickWindow(), &QQuickWindow::afterRendering, movie.quickWindow(), [this] { ++frames_; },
            Qt::DirectConnection);
    }
    int frames() const { return frames_; }
    // Frames rendered while events are processed for `ms`.
    int over(int ms)
    {
        const int before = frames_;
        QTest::qWait(ms);
        return frames_ - before;
    }

private:
    int frames_ = 0;
};

std::unique_ptr<MovieControl> showMovie(const QString& path)
{
    auto movie = std::make_unique<MovieControl>();
    movie->resize(700, 603);
    movie->LoadMovie(0, path);
    if (movie->status() != QQuickWidget::Ready || !movie->rootObject())
        return nullptr;
    movie->show();
    if (!QTest::qWaitForWindowExposed(movie.get()))
        return nullptr;
    return movie;
}

void sendTransport(MovieControl& movie, const char* value)
{
    for (const char* flag : {"_root.PlayEnabled", "_root.PreviousEnabled", "_root.NextEnabled", "_root.BeginEnabled",
                             "_root.EndEnabled", "_root.StopEnabled", "_root.PauseEnabled"})
        movie.SetVariable(QString::fromLatin1(flag), QString::fromLatin1(value));
    movie.SetVariable(QStringLiteral("_root.ChangeStatus"), QStringLiteral("1"));
}

struct RestCase {
    const char* name;
    const char* section; // the navigation control clicked first, or null for the disc view as it starts
    QPoint pointer; // where the pointer rests; (-1, -1): never over the face
    bool resend; // the program sends the transport flags every 50 ms, as its poll does with no disc listed
};

void PrintTo(const RestCase& c, std::ostream* os)
{
    *os << c.name;
}

const QPoint kOverTheDisc{435, 381};
const QPoint kOverPlay{316, 574};
const QPoint kNowhere{-1, -1};

const RestCase kRestCases[] = {
    {"DiscViewPointerOnTheDisc", nullptr, kOverTheDisc, false},
    {"DiscViewPointerOnPlay", nullptr, kOverPlay, false},
    {"DiscViewNoPointer", nullptr, kNowhere, false},
    {"DiscViewFlagsResent", nullptr, kOverTheDisc, true},
    {"TracksViewPointerOnItsButton", "tracksButton", kNowhere, true},
    {"CdDriveViewPointerOnTheStage", "cdDriveButton", kOverTheDisc, false},
};

class FaceAtRest : public ::testing::TestWithParam<RestCase> {
protected:
    static void SetUpTestSuite() { qputenv("QML_DISABLE_DISK_CACHE", "1"); }
};

TEST_P(FaceAtRest, DrawsNoFrameOnceNothingChanges)
{
    const RestCase& c = GetParam();
    const auto movie = showMovie(kFacePath);
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->rootObject()->setProperty("restAfter", kRestAfterMs));
    FrameCounter counter(*movie);
    sendTransport(*movie, "1");
    if (c.section) {
        QQuickItem* button = findItem(movie->rootObject(), QString::fromLatin1(c.section));
        ASSERT_NE(button, nullptr);
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseClick(movie.get(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    if (c.pointer != kNowhere)
        QTest::mouseMove(movie.get(), c.pointer);
    QTimer resend;
    QObject::connect(&resend, &QTimer::timeout, movie.get(), [&] { sendTransport(*movie, "1"); });
    if (c.resend)
        resend.start(50);

    counter.over(kRestAfterMs + kSettleMs);
    EXPECT_LE(counter.over(kObserveMs), 1) << "the face keeps drawing at rest";
}

INSTANTIATE_TEST_SUITE_P(Face, FaceAtRest, ::testing::ValuesIn(kRestCases),
                         [](const ::testing::TestParamInfo<RestCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(FaceAtRest, TheDiscTurnsWhileThePointerMovesThenRests)
{
    const auto movie = showMovie(kFacePath);
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->rootObject()->setProperty("restAfter", kRestAfterMs));
    FrameCounter counter(*movie);
    counter.over(kRestAfterMs + kSettleMs);

    QElapsedTimer moving;
    moving.start();
    const int before = counter.frames();
    for (int step = 0; moving.elapsed() < 1000; ++step) {
        QTest::mouseMove(movie.get(), kOverTheDisc + QPoint(step % 20, 0));
        QTest::qWait(100);
    }
    EXPECT_GE(counter.frames() - before, 5) << "the disc does not turn while the user is about";

    counter.over(kRestAfterMs + kSettleMs);
    EXPECT_LE(counter.over(kObserveMs), 1) << "the disc keeps turning after the pointer stopped";
}

// An animation that never ends is drawn at most 30 times a second (and still drawn).
TEST_F(FaceAtRest, AnimationsDrawAtMostThirtyFramesASecond)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Animated.qml"));
    QFile document(path);
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("import QtQuick\n"
                   "Rectangle { width: 700; height: 603; color: \"black\"\n"
                   "  Rectangle { width: 100; height: 100; color: \"white\"\n"
                   "    NumberAnimation on x { from: 0; to: 600; duration: 4000; loops: Animation.Infinite }\n"
                   "  }\n"
                   "}\n");
    document.close();
    const auto movie = showMovie(path);
    ASSERT_NE(movie, nullptr);
    FrameCounter counter(*movie);
    counter.over(300);
    const int frames = counter.over(2000);
    EXPECT_LE(frames, 2 * 30 + 2);
    EXPECT_GE(frames, 10) << "the animation is not drawn";
}

} // namespace
