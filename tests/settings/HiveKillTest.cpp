// A writer killed at any moment leaves a hive that parses and holds either the value it had before
// the interrupted write or the one being written.
#include "KillTestValue.h"
#include "TemporaryRegistry.h"

#include "platform/registry/Regedit4.h"
#include "platform/registry/Registry.h"
#include "settings/CRegister.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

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

    for (int kill = 0; kill < 8; ++kill) {
        const long first = (kill + 1) * 1000000L;
        QProcess writer;
        writer.setProgram(QStringLiteral(REGISTRY_KILL_WRITER));
        writer.setArguments({QString::number(first)});
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start();
        ASSERT_TRUE(writer.waitForStarted()) << writer.errorString().toStdString();
        // Kill at different moments: at once, or after some whole writes and a varying pause.
        const int wholeWrites = kill % 4;
        QByteArray output;
        while (output.count('\n') < wholeWrites && writer.waitForReadyRead(20000))
            output += writer.readAllStandardOutput();
        ASSERT_GE(output.count('\n'), wholeWrites) << "the writer stopped: " << writer.readAllStandardError().constData();
        QThread::usleep(static_cast<unsigned long>(kill) * 700);
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        output += writer.readAllStandardOutput();

        const QByteArrayList reported = output.trimmed().split('\n');
        const long lastWhole = output.trimmed().isEmpty() ? before : reported.back().toLong();
        const long inProgress = output.trimmed().isEmpty() ? first : lastWhole + 1;
        const long stored = storedRound(registry);
        EXPECT_TRUE(stored == lastWhole || stored == inProgress)
            << "kill " << kill << ": stored " << stored << ", last whole write " << lastWhole;
        EXPECT_TRUE(registry.otherFiles().filter(QStringLiteral(".broken-")).isEmpty());
        before = stored;
    }

    // No lock or leftover of the killed writers stands in the way of the next one.
    ASSERT_TRUE(reg.REGSaveSetting(HKEY_LOCAL_MACHINE, kKillTestSection, kKillTestValueName, killTestValue(7)));
    EXPECT_EQ(storedRound(registry), 7);
    EXPECT_EQ(reg.REGGetSetting(HKEY_LOCAL_MACHINE, "Software\\Filler 49", "Text", "dflt"), QString(200, QLatin1Char('f')));
}

} // namespace
