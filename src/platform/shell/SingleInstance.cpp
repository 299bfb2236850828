#include "platform/shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace platform {

namespace {
// What a second start writes to the running copy; a line, so that a partial read is never taken.
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
} // namespace

SingleInstance::SingleInstance(const QString& lockPath)
    : lockPath_(lockPath)
    , lock_(std::make_unique<QLockFile>(lockPath))
{
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    lock_->setStaleLockTime(0); // only a dead owner makes a lock stale
    held_ = lock_->tryLock(0);
    if (held_)
        listen();
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath(const QString& lockPath)
{
    QString path = lockPath;
    if (path.endsWith(QLatin1String(".lock")))
        path.chop(5);
    return path + QStringLiteral(".socket");
}

void SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    // Only this user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketPath(lockPath_);
    // We hold the lock, so no live copy owns a socket of this name: one that is there was left by a
    // copy that crashed.
    QLocalServer::removeServer(name);
    if (!server_->listen(name))
        return; // the program runs on; a second start then only ends
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->canReadLine())
                    return;
                const QByteArray request = client->readLine(64);
                client->disconnectFromServer();
                if (request == kShowRequest)
                    emit showRequested();
            });
        }
    });
}

bool SingleInstance::askRunningToShow(int timeoutMs) const
{
    if (held_)
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath(lockPath_));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/tamberlyn.lock");
}

} // namespace platform
