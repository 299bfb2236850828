/*
 * Converts between a REGEDIT4 text file and a map of the settings key's values. Reading goes line
 * by line, ignores other keys and lets a later duplicate name win; writing replaces the whole file
 * with that single key.
 */
#include "SettingsHive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace e2e {
namespace {

// Reads a quoted REGEDIT4 text starting at `at` (on the opening quote); moves `at` past it.
QString quoted(const QByteArray& line, qsizetype& at)
{
    QByteArray text;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        // A backslash is dropped and the character after it kept as it is, so an escaped quote
        // does not end the text.
        if (line[at] == '\\' && at + 1 < line.size())
            ++at;
        text += line[at];
    }
    ++at;
    return QString::fromLatin1(text);
}

} // namespace

QMap<QString, QString> readSettings(const QString& hivePath)
{
    QMap<QString, QString> values;
    QFile hive(hivePath);
    if (!hive.open(QIODevice::ReadOnly))
        return values;
    bool inKey = false;
    for (QByteArray line : hive.readAll().split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inKey = line == "[HKEY_LOCAL_MACHINE\\Software\\Orvandel Tamberlyn\\Settings]";
            continue;
        }
        if (!inKey || !line.startsWith('"'))
            continue;
        qsizetype at = 0;
        const QString name = quoted(line, at);
        if (at >= line.size() || line[at] != '=')
            continue;
        ++at;
        // For "Drive Index"="1", at is 13 on the equals sign and 14 on the value's quote, giving
        // 1. An unquoted value hex:01 becomes hex:hex:01.
        values[name] = at < line.size() && line[at] == '"' ? quoted(line, at)
                                                           : QStringLiteral("hex:") + QString::fromLatin1(line.mid(at));
    }
    return values;
}

void writeSettings(const QString& hivePath, const QList<QPair<QString, QString>>& values)
{
    // ASSERT only returns from this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hivePath).path()));
    QByteArray text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Orvandel Tamberlyn\\Settings]\n";
    for (const auto& [name, value] : values)
        text += "\"" + name.toLatin1() + "\"=\"" + value.toLatin1() + "\"\n";
    QFile hive(hivePath);
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
    ASSERT_EQ(hive.write(text), text.size());
}

} // namespace e2e
