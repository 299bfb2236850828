#include "platform/notify/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace platform::notify {
namespace {

// The session bus the desktop gives this process: DBUS_SESSION_BUS_ADDRESS, else the user's bus
// socket of the login session; empty when there is none (no bus is started for us).
QString sessionBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    if (!runtime.isEmpty() && QFileInfo(socket).exists())
        return QStringLiteral("unix:path=") + socket;
    return {};
}

} // namespace

bool notifyDesktop(const QString& summary, const QString& body)
{
    const QString address = sessionBusAddress();
    if (address.isEmpty())
        return false;
    // One connection per bus address, kept for later notices; a bus that went away is let go, so
    // the next notice connects afresh.
    const QString name = QStringLiteral("tamberlyn-notices ") + address;
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    // The installed desktop entry's name, as the application gave it at start.
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's).
    call << QStringLiteral("Tamberlyn") << uint(0) << QStringLiteral("tamberlyn") << summary << text << QStringList()
         << hints << int(-1);
    // No reply is waited for; a missing service's error answer is dropped by the connection.
    return bus.send(call);
}

} // namespace platform::notify
