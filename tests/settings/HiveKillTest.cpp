// A writer killed at any moment leaves a hive that parses and holds either the value it had before
// the interrupted write or the one being written.
#include "KillTestValue.h"
#include "support/TemporaryRegistry.h"

#include "platform/registry/Registry.h"
#include "platform/registry/detail/Regedit4.h"
#include "settings/CRegister.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

using winreg::HKEY_LOCAL_MACHINE;

namespace {

// The round number of the stored kill-test value, or -1 when the hive or the value is not whole.
long storedRound(const TemporaryRegistry& registry)
{
    winreg::HiveText hive = winreg::parseRegedit4(registry.hiveText(), "HKEY_LOCAL_MACHINE");
    if (!hive.ok())
        return -1;
    winreg::RegKey* key = winreg::findKey(hive.root, {"Software", "Orvandel Tamberlyn", "Kill Test"});
    const winreg::RegValue* value = key ? key->findValue(kKillTestValueName.toUtf8()) : nullptr;
    if (!value || value->data.isEmpty())
        return -1;
    const QString text = QString::fromUtf8(value->data.chopped(1));
    bool isNumber = false;
    const long round = text.section(QLatin1Char(':'), 0, 0).toLong(&isNumber);
    return isNumber && text == killTestValue(round) ? round : -1;
}

struct FileState {
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

FileState fileState(const QByteArray& path)
{
    struct stat info { };
    if (::stat(path.constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_size, info.st_mtim};
}

bool sameState(const FileState& a, const FileState& b)
{
    return a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec
        && a.modified.tv_nsec == b.modified.tv_nsec;
}

// Watches the file until it is replaced or its size or time changes (a write just showed).
bool waitForChange(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const FileState before = fileState(name);
    QElapsedTimer watch;
    watch.start();
    while (sameState(fileState(name), before)) {
        if (watch.hasExpired(20000))
            return false;
    }
    return true;
}

TEST(HiveKill, WriterKilledMidLoopLeavesOldOrNewValue)
{
    TemporaryRegistry registry;
    CRegister reg;
    // Other keys make the hive, and so each rewrite of it, larger.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(reg.REGSaveSetting(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Filler %1").arg(i), "Text",
                                       QString(200, QLatin1Char('f'))));
    ASSERT_TRUE(reg.REGSaveSetting(HKEY_LOCAL_MACHINE, kKillTestSection, kKillTestValueName, killTestValue(0)));
    long before = 0;

    for (int kill = 0; kill < 24; ++kill) {
        const long first = (kill + 1) * 1000000L;
        QProcess writer;
        writer.setProgram(QStringLiteral(REGISTRY_KILL_WRITER));
        writer.setArguments({QString::number(first)});
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start();
        ASSERT_TRUE(writer.waitForStarted()) << writer.errorString().toStdString();
        // Kill at different moments: at once, or after some whole writes, either after a varying
        // pause or as soon as the next change of the hive file shows.
        const int wholeWrites = kill % 4;
        QByteArray output;
        while (output.count('\n') < wholeWrites && writer.waitForReadyRead(20000))
            output += writer.readAllStandardOutput();
        ASSERT_GE(output.count('\n'), wholeWrites)
            << "the writer stopped: " << writer.readAllStandardError().constData();
        if (kill % 2 == 1)
            ASSERT_TRUE(waitForChange(registry.hiveFile()));
        else
            QThread::usleep(static_cast<unsigned long>(kill % 8) * 500);
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        output += writer.readAllStandardOutput();

        const QByteArrayList reported = output.trimmed().split('\n');
        const long lastWhole = output.trimmed().isEmpty() ? before : reported.back().toLong();
        const long inProgress = output.trimmed().isEmpty() ? first : lastWhole + 1;
        const long stored = storedRound(registry);
        EXPECT_TRUE(stored == lastWhole || stored == inProgress)
            << "kill " << kill << ": stored " << stored << ", last whole write " << lastWhole;
        // At most the temporary file of the interrupted write lies beside the hive.
        QStringList others = registry.otherFiles();
        others.removeAll(QStringLiteral("HKEY_LOCAL_MACHINE.reg.new"));
        EXPECT_TRUE(others.isEmpty()) << others.join(' ').toStdString();
        before = stored;
    }

    // No lock or leftover of the killed writers stands in the way of the next one.
    ASSERT_TRUE(reg.REGSaveSetting(HKEY_LOCAL_MACHINE, kKillTestSection, kKillTestValueName, killTestValue(7)));
    EXPECT_EQ(storedRound(registry), 7);
    EXPECT_EQ(reg.REGGetSetting(HKEY_LOCAL_MACHINE, "Software\\Filler 49", "Text", "dflt"),
              QString(200, QLatin1Char('f')));
    EXPECT_TRUE(registry.otherFiles().isEmpty()) << registry.otherFiles().join(' ').toStdString();
}

} // namespace
