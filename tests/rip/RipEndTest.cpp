// The end of a rip job in the ripping window over the double: the completion box's named buttons
// open the output folder and the rip log through the desktop, the tray opens after ripping when
// the setting asks for it, and a desktop notice goes to org.freedesktop.Notifications on a private
// session bus the test starts (and nowhere, without a fuss, when there is no bus).
#include "doubles/RecordingDesktopShell.h"
#include "platform/notify/DesktopNotice.h"
#include "rip/RipFixture.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QVariantMap>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// The notification service as a desktop runs it: records every Notify call.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString appName;
        QString summary;
        QString body;
    };
    std::vector<Notice> notices;

public slots:
    uint Notify(const QString& appName, uint /*replacesId*/, const QString& /*appIcon*/, const QString& summary,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& /*hints*/,
                int /*expireTimeout*/)
    {
        notices.push_back({appName, summary, body});
        return uint(notices.size());
    }
};

// A session bus of its own (dbus-daemon), with the fake service on it; DBUS_SESSION_BUS_ADDRESS
// points at it while it lives.
class PrivateSessionBus {
public:
    PrivateSessionBus()
        : previous_(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments(
            {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        daemon_.start();
        if (!daemon_.waitForStarted(5000))
            return;
        const QDeadlineTimer deadline(10000);
        while (!daemon_.canReadLine() && !deadline.hasExpired())
            daemon_.waitForReadyRead(200);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (address_.isEmpty())
            return;
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("fake notifications"));
        serving_ = bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.Notifications"))
            && bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                  QDBusConnection::ExportAllSlots);
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }
    ~PrivateSessionBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tamberlyn-notices ") + address_);
        qputenv("DBUS_SESSION_BUS_ADDRESS", previous_);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    bool serving() const { return serving_; }
    // Runs events until the service has `count` notices (bounded: a lost call fails the test).
    bool waitForNotices(std::size_t count)
    {
        const QDeadlineTimer deadline(10000);
        while (service.notices.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return service.notices.size() >= count;
    }

    FakeNotifications service;

private:
    QByteArray previous_;
    QProcess daemon_;
    QString address_;
    bool serving_ = false;
};

class RipEndTest : public testing_support::RipFixture {
protected:
    QString logPath() const { return output.filePath(QStringLiteral("Rip log.txt")); }
    const platform::NamedButtonsRequest& endBox() const { return boxes.shownWithButtons.back(); }

    fakes::RecordingDesktopShell desktop;
};

TEST_F(RipEndTest, OpenFolderAndOpenLogOpenThemThroughTheDesktop)
{
    startWithDisc(3);
    selectFormat(settings::kFormatWav);
    check({0});
    boxes.pressed = {QStringLiteral("Open log")};
    runJob();
    ASSERT_EQ(boxes.shownWithButtons.size(), 1u);
    EXPECT_EQ(endBox().box.text, ripped(1));
    EXPECT_EQ(endBox().box.title, QStringLiteral("Ripping Completed"));
    EXPECT_THAT(endBox().buttons, ElementsAre(QStringLiteral("Open folder"), QStringLiteral("Open log")));
    EXPECT_THAT(desktop.opened, ElementsAre(logPath()));
    EXPECT_TRUE(QFile::exists(logPath()));

    ripping.reset();
    check({1});
    boxes.pressed = {QStringLiteral("Open folder")};
    runJob();
    EXPECT_THAT(desktop.opened, ElementsAre(logPath(), output.path()));

    // OK opens nothing.
    ripping.reset();
    runJob();
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST_F(RipEndTest, WithoutALogThereIsNoOpenLog)
{
    startWithDisc(3);
    selectFormat(settings::kFormatWav);
    runJob(); // nothing checked: no track started, no log written
    ASSERT_EQ(boxes.shownWithButtons.size(), 1u);
    EXPECT_EQ(endBox().box.text, ripped(0));
    EXPECT_THAT(endBox().buttons, ElementsAre(QStringLiteral("Open folder")));
    EXPECT_FALSE(QFile::exists(logPath()));
}

struct EjectCase {
    const char* name;
    bool setting;
    bool stop; // Stop confirmed during the second track
    bool locked; // the user locked the tray before the job
    bool asked; // the door is told to open
    bool open; // the tray is open at the end
};

class RipEjectTest : public RipEndTest, public ::testing::WithParamInterface<EjectCase> { };

TEST_P(RipEjectTest, TheTrayOpensBeforeTheBoxOnlyAfterAnUnstoppedJobThatRipped)
{
    const EjectCase& c = GetParam();
    startWithDisc(3);
    selectFormat(settings::kFormatWav);
    window->generalOptions.chkEjectAfterRipping->setChecked(c.setting);
    audio.drives[0].doorLocked = c.locked;
    check({0, 1, 2});
    frmRipp& rip = ripWindow();
    if (c.stop) {
        audio.afterGetData = [&](bass::HSTREAM stream) {
            if (audio.channels[stream].track == 1 && !rip.StopConfirmed)
                rip.cmdStop->click(); // answered Yes
        };
    }
    std::size_t doorCallsAtBox = 0;
    boxes.whileOpen = [&](const platform::MessageBoxRequest& box) {
        if (box.title == QStringLiteral("Ripping Completed"))
            doorCallsAtBox = audio.callsStartingWith("BASS_CD_Door(0,1)").size();
    };
    runJob();
    EXPECT_EQ(doorCallsAtBox, c.asked ? 1u : 0u);
    EXPECT_EQ(audio.callsStartingWith("BASS_CD_Door(0,1)").size(), c.asked ? 1u : 0u);
    EXPECT_EQ(audio.drives[0].doorOpen, c.open);
}

INSTANTIATE_TEST_SUITE_P(Cases, RipEjectTest,
                         ::testing::Values(EjectCase{"On", true, false, false, true, true},
                                           EjectCase{"Off", false, false, false, false, false},
                                           EjectCase{"OnButStopped", true, true, false, false, false},
                                           EjectCase{"OnButLocked", true, false, true, false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RipEndTest, TheEndIsNoticedOnTheDesktopThroughTheSessionBus)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.serving()) << "dbus-daemon (Debian package dbus-daemon) is needed";
    startWithDisc(3);
    selectFormat(settings::kFormatWav);
    check({0, 2});
    // The ripping window is not the active window (nothing is, off screen): a notice goes out.
    runJob();
    ASSERT_TRUE(bus.waitForNotices(1)) << "no Notify call arrived";
    const FakeNotifications::Notice& notice = bus.service.notices.front();
    EXPECT_EQ(notice.appName, QStringLiteral("Tamberlyn"));
    EXPECT_EQ(notice.summary, QStringLiteral("Ripping Completed"));
    EXPECT_EQ(notice.body, ripped(2)); // the completion text, lines as "\n"
    EXPECT_EQ(boxes.shown.back().text, ripped(2));
}

TEST(DesktopNoticeTest, WithoutABusOrAServiceNothingIsSentAndNothingWaits)
{
    const QByteArray previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tamberlyn-test-bus");
    EXPECT_FALSE(platform::notify::notifyDesktop(QStringLiteral("Ripping Completed"), QStringLiteral("text")));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(platform::notify::notifyDesktop(QStringLiteral("Ripping Completed"), QStringLiteral("text")));
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
    {
        // A bus without the service: the call goes out and its error answer is dropped.
        PrivateSessionBus bus;
        QDBusConnection::disconnectFromBus(QStringLiteral("fake notifications"));
        EXPECT_TRUE(platform::notify::notifyDesktop(QStringLiteral("Ripping Completed"), QStringLiteral("text")));
        for (int pump = 0; pump < 10; ++pump)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(bus.service.notices.empty());
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress);
}

} // namespace

#include "RipEndTest.moc"
