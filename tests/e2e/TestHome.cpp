/*
 * Builds a throwaway home folder and the process environment that points a program at it. The
 * constructor lays out the folders and the ALSA configuration, the path methods name files below
 * the same temporary folder, and environment() redirects the home, XDG and display variables
 * there. The folder is removed with the object.
 */
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace e2e {

TestHome::TestHome()
{
    // Without a temporary folder nothing is set up; tests check valid() before relying on the
    // paths.
    if (!folder_.isValid())
        return;
    QDir home(folder_.path());
    for (const char* sub : {".config", ".cache", ".local/state", ".local/share", "runtime"})
        home.mkpath(QString::fromLatin1(sub));
    // Qt accepts a runtime folder only when it is private to its owner.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QFile asoundrc(home.filePath(QStringLiteral(".asoundrc")));
    if (asoundrc.open(QIODevice::WriteOnly)) {
        // The file plugin writes the raw samples to the capture file and passes them on to the
        // null device, so no hardware is needed.
        asoundrc.write("pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" + capturePath().toUtf8()
                       + "\"\n  format \"raw\"\n}\n");
    }
}

QString TestHome::capturePath() const
{
    return folder_.filePath(QStringLiteral("capture.raw"));
}

qint64 TestHome::capturedBytes() const
{
    const QFileInfo capture(capturePath());
    return capture.exists() ? capture.size() : 0;
}

QString TestHome::hivePath() const
{
    // The constructor makes only .config; writeSettings() makes the folders below it when a test
    // stores settings beforehand.
    return folder_.filePath(QStringLiteral(".config/Tamberlyn/registry/HKEY_LOCAL_MACHINE.reg"));
}

QString TestHome::ripFolder() const
{
    return folder_.filePath(QStringLiteral("Ripped Audio"));
}

QProcessEnvironment TestHome::environment(const QString& display) const
{
    // Starting from this process's environment lets a test pass a variable on with qputenv(), as
    // long as it is set before this call.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), path());
    // The XDG variables are set explicitly because inherited values would take precedence over the
    // defaults derived from HOME.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder_.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), folder_.filePath(QStringLiteral(".local/state")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder_.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("DISPLAY"), display);
    // No run asks the internet: the database's address is a port of this machine where nothing
    // listens, unless the test set its own server's address.
    if (!environment.contains(QStringLiteral("TAMBERLYN_ACCURATERIP_URL")))
        environment.insert(QStringLiteral("TAMBERLYN_ACCURATERIP_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The inherited Wayland display and X authority file belong to the surrounding session, not to
    // the given display.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("XAUTHORITY"));
    return environment;
}

} // namespace e2e
