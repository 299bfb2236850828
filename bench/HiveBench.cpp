// What a large settings hive costs the program's start: the registry reads start-up makes (an open
// and a query for each of the 18 settings) against an empty hive and against a hive of about 1 MB
// (5,000 unrelated keys beside the program's own), in a private XDG_CONFIG_HOME; then a hive with
// one key nested 20,000 levels deep: the reads, one saved setting (as Apply saves) and the size of
// the hive that leaves.
//
// Usage: tamberlyn-hive-bench

#include "platform/registry/Registry.h"
#include "platform/registry/UniqueKey.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using namespace winreg;

double readSettings(int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        for (int value = 0; value < 18; ++value) {
            UniqueKey key;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvandel Tamberlyn\\Settings", 0, KEY_READ, key.out())
                != ERROR_SUCCESS)
                continue;
            char data[256];
            DWORD size = sizeof data;
            DWORD type = 0;
            const QByteArray name = "Value " + QByteArray::number(value);
            RegQueryValueExA(key.get(), name.constData(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + "/Tamberlyn/registry");
    const QString hive = home.path() + "/Tamberlyn/registry/HKEY_LOCAL_MACHINE.reg";
    QByteArray settings = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Orvandel Tamberlyn\\Settings]\n";
    for (int value = 0; value < 18; ++value)
        settings += "\"Value " + QByteArray::number(value) + "\"=\"" + QByteArray::number(value) + "\"\n";

    const auto write = [&](const QByteArray& text) {
        QFile file(hive);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
    };
    write(settings);
    const double empty = readSettings(1);
    QByteArray large = settings;
    for (int key = 0; key < 5000; ++key)
        large += "\n[HKEY_LOCAL_MACHINE\\Software\\Someone Else\\Key " + QByteArray::number(key) + "]\n" + "\"Data\"=\""
            + QByteArray(160, 'x') + "\"\n";
    write(large);
    const double big = readSettings(1);
    const double bigAgain = readSettings(1);
    std::printf("start-up registry reads (18 opens and queries): hive of %lld bytes %.2f ms; hive of %lld bytes "
                "%.2f ms the first time, %.2f ms once read\n",
                static_cast<long long>(settings.size()), empty, static_cast<long long>(large.size()), big, bigAgain);

    QByteArray deep = settings + "\n[HKEY_LOCAL_MACHINE";
    for (int level = 0; level < 20000; ++level)
        deep += "\\k";
    deep += "]\n";
    write(deep);
    const double deepRead = readSettings(1);
    const auto start = std::chrono::steady_clock::now();
    {
        UniqueKey key;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvandel Tamberlyn\\Settings", 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
        RegSetValueExA(key.get(), "Value 0", 0, REG_SZ, reinterpret_cast<const BYTE*>("saved"), 6);
    }
    const double save = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("a hive of %lld bytes with a key 20,000 levels deep: reads %.2f ms, one saved setting %.2f ms, "
                "hive left: %lld bytes\n",
                static_cast<long long>(deep.size()), deepRead, save, static_cast<long long>(QFile(hive).size()));
    return 0;
}
