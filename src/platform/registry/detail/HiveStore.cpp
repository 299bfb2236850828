/*
 * Reads, caches and replaces the hive files. loadHive works without the lock and returns a private
 * copy of the tree, from the cache when the file's stat data is unchanged; it takes the folder
 * lock only to set a broken hive aside. changeHive tries the change on such a copy, then locks the
 * folder, reads the file again, repeats the change and writes the result. The set-aside list and
 * the cache are shared by all threads, each behind its own mutex.
 */
#include "platform/registry/detail/HiveStore.h"

#include "platform/registry/detail/FolderLock.h"
#include "platform/registry/detail/Regedit4.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QHash>
#include <cstdio>
#include <mutex>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace winreg {
namespace {

// root is meant for use only with Kind::Read; the other two kinds carry the reason in problem.
// Broken means the bytes were read but do not parse, Unreadable that they could not be read.
struct HiveRead {
    enum class Kind { Read, Broken, Unreadable } kind = Kind::Read;
    RegKey root;
    QString problem;
};

RegKey emptyRoot(const QByteArray& rootName)
{
    RegKey root;
    root.name = rootName;
    return root;
}

HiveRead readHiveFile(const QString& path, const QByteArray& rootName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A hive not yet written counts as empty, while a file that exists but cannot be opened is
        // an error, so it is not mistaken for an empty hive and replaced.
        if (!QFileInfo::exists(path))
            return {HiveRead::Kind::Read, emptyRoot(rootName), {}};
        return {HiveRead::Kind::Unreadable, {}, file.errorString()};
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {HiveRead::Kind::Unreadable, {}, file.errorString()};
    HiveText parsed = parseRegedit4(text, rootName);
    if (!parsed.ok())
        return {HiveRead::Kind::Broken, {}, QStringLiteral("line %1: %2").arg(parsed.errorLine).arg(parsed.error)};
    return {HiveRead::Kind::Read, std::move(parsed.root), {}};
}

void report(const QString& message)
{
    std::fprintf(stderr, "Tamberlyn: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
}

std::mutex& setAsideMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The names hives were kept as, until takeHivesSetAside() hands them out. Guarded by setAsideMutex().
QStringList& hivesSetAside()
{
    static QStringList names;
    return names;
}

// Renames an unparseable hive aside so that nothing overwrites it. Call with the folder locked.
LONG setAside(const QString& path, const QString& problem)
{
    const QString stem = path + QStringLiteral(".broken-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = stem;
    // QFile::rename refuses an existing target, so a taken name gets -2, then -3 and so on.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside)) {
        report(QStringLiteral("the registry hive %1 cannot be read (%2) and could not be moved aside; "
                              "it is left as it is and not used.")
                   .arg(path, problem));
        return ERROR_REGISTRY_CORRUPT;
    }
    report(QStringLiteral("the registry hive %1 cannot be read (%2). It was kept as %3; "
                          "an empty hive is used.")
               .arg(path, problem, aside));
    std::lock_guard guard(setAsideMutex());
    hivesSetAside().append(aside);
    return ERROR_SUCCESS;
}

// Reads the hive with the folder locked, setting a broken one aside.
HiveLoad readLocked(const QString& path, const QByteArray& rootName)
{
    HiveRead read = readHiveFile(path, rootName);
    if (read.kind == HiveRead::Kind::Broken) {
        const LONG status = setAside(path, read.problem);
        if (status != ERROR_SUCCESS)
            return {status, {}};
        return {ERROR_SUCCESS, emptyRoot(rootName)};
    }
    if (read.kind == HiveRead::Kind::Unreadable)
        return {ERROR_REGISTRY_IO_FAILED, {}};
    return {ERROR_SUCCESS, std::move(read.root)};
}

// Writes the new hive beside the old one, flushes it to disk and renames it over the old one. The
// folder lock makes this process the only writer, so the one temporary name suffices, and what a
// killed writer left there is simply overwritten by the next.
LONG writeHiveFile(const QString& path, const QByteArray& text, const FolderLock& lock)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ERROR_ACCESS_DENIED;
    // flush() hands Qt's buffer to the system and fsync() puts it on disk; both come before the
    // rename, or a crash could leave the hive's name on incomplete data.
    const bool written = file.write(text) == text.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    // The temporary file is a new one, so the old hive's permissions are carried over before it
    // takes the hive's place.
    if (written && QFileInfo::exists(path))
        file.setPermissions(QFile::permissions(path));
    // ::rename replaces an existing hive in one step, which QFile::rename would refuse.
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return ERROR_REGISTRY_IO_FAILED;
    }
    lock.syncFolder();
    return ERROR_SUCCESS;
}

} // namespace

QStringList takeHivesSetAside()
{
    std::lock_guard guard(setAsideMutex());
    return std::exchange(hivesSetAside(), QStringList());
}

QString registryFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset, so the folder does not depend on the working
    // directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tamberlyn/registry");
}

QString hiveFilePath(const QByteArray& rootName)
{
    return registryFolder() + QLatin1Char('/') + QString::fromLatin1(rootName) + QStringLiteral(".reg");
}

namespace {

// The last hive read from each file, with what its file looked like then: every registry call
// loads its hive, and a large hive is parsed again only once its file has changed.
struct ParsedHive {
    struct stat stamp { };
    RegKey root;
};

// A difference in inode, device, size or modification time means the file has to be parsed again.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Guards parsedHives(). It is held for the lookup with its copy and for the insert, not while a
// file is parsed.
std::mutex& parsedMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, ParsedHive>& parsedHives()
{
    static QHash<QString, ParsedHive> hives;
    return hives;
}

} // namespace

HiveLoad loadHive(const QByteArray& rootName)
{
    const QString path = hiveFilePath(rootName);
    struct stat before { };
    const bool exists = ::stat(QFile::encodeName(path).constData(), &before) == 0;
    if (exists) {
        std::lock_guard guard(parsedMutex());
        const auto it = parsedHives().constFind(path);
        if (it != parsedHives().constEnd() && sameFile(it->stamp, before))
            return {ERROR_SUCCESS, it->root};
    }
    HiveRead read = readHiveFile(path, rootName);
    struct stat after { };
    // Cached only when the file looked the same before and after reading; otherwise a tree could
    // be stored with the stamp of a file it did not come from.
    if (read.kind == HiveRead::Kind::Read && exists && ::stat(QFile::encodeName(path).constData(), &after) == 0
        && sameFile(before, after)) {
        std::lock_guard guard(parsedMutex());
        parsedHives().insert(path, {after, read.root});
    }
    if (read.kind == HiveRead::Kind::Broken) {
        FolderLock lock(registryFolder());
        if (!lock.locked())
            return {ERROR_REGISTRY_IO_FAILED, {}};
        return readLocked(path, rootName); // another process may have replaced it meanwhile
    }
    if (read.kind == HiveRead::Kind::Unreadable)
        return {ERROR_REGISTRY_IO_FAILED, {}};
    return {ERROR_SUCCESS, std::move(read.root)};
}

LONG changeHive(const QByteArray& rootName, const HiveChange& change)
{
    HiveLoad present = loadHive(rootName);
    if (present.status != ERROR_SUCCESS)
        return present.status;
    bool changed = false;
    LONG result = change(present.root, changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;

    const QString folder = registryFolder();
    if (!QDir().mkpath(folder))
        return ERROR_ACCESS_DENIED;
    FolderLock lock(folder);
    if (!lock.locked())
        return ERROR_ACCESS_DENIED;
    const QString path = hiveFilePath(rootName);
    // loadHive would not do here: it may answer from the cache, and for a broken hive it would
    // open a second lock on the folder and wait for this one forever.
    HiveLoad current = readLocked(path, rootName);
    if (current.status != ERROR_SUCCESS)
        return current.status;
    // The first run left this true, and the change need not set it to false itself.
    changed = false;
    result = change(current.root, changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;
    return writeHiveFile(path, writeRegedit4(current.root), lock);
}

} // namespace winreg
