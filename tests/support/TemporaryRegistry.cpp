/*
 * Redirects XDG_CONFIG_HOME to a temporary folder for the object's lifetime and reads and writes
 * hive files there directly. The constructor saves the old value and the destructor restores it,
 * so nested objects must end in reverse order.
 */
#include "support/TemporaryRegistry.h"

#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>

TemporaryRegistry::TemporaryRegistry()
    : hadConfigHome_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    , savedConfigHome_(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    winreg::takeHivesSetAside(); // what earlier hives in this process left is not this registry's
}

TemporaryRegistry::~TemporaryRegistry()
{
    // An unset variable is removed again, since putting back an empty value would leave it set.
    if (hadConfigHome_)
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TemporaryRegistry::folder() const
{
    return dir_.path() + QStringLiteral("/Tamberlyn/registry");
}

QString TemporaryRegistry::hiveFile() const
{
    return folder() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
}

void TemporaryRegistry::writeHive(const QByteArray& body) const
{
    QDir().mkpath(folder());
    QFile file(hiveFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("REGEDIT4\n\n" + body);
}

QByteArray TemporaryRegistry::hiveText() const
{
    QFile file(hiveFile());
    // A hive that is missing or cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TemporaryRegistry::otherFiles() const
{
    // Hidden files count too, so leftovers with a leading dot are found.
    QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("HKEY_LOCAL_MACHINE.reg"));
    return names;
}
