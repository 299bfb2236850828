/*
 * Runs an HTTP server inside its own thread's event loop and lets the test thread query it. The
 * constructor blocks until run() has published the address; run() then serves until stop() ends
 * the loop, and copies the request counts and log out before the server on its stack is destroyed.
 */
#include "ServerThread.h"

namespace e2e {
namespace {

QHash<QString, nettest::Answer> asAnswers(const QHash<QString, QByteArray>& files)
{
    QHash<QString, nettest::Answer> answers;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        answers.insert(file.key(), nettest::Answer{200, file.value(), 0, false});
    return answers;
}

} // namespace

ServerThread::ServerThread(QHash<QString, nettest::Answer> files, bool refusing)
    : files_(std::move(files))
    , refusing_(refusing)
{
    start();
    // Once started_ is seen under the mutex, address_ is final, so address() can read it without
    // locking.
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return started_; });
}

ServerThread::ServerThread(const QHash<QString, QByteArray>& files, bool refusing)
    : ServerThread(asAnswers(files), refusing)
{
}

void ServerThread::stop()
{
    quit();
    wait();
}

int ServerThread::requestsSoFar()
{
    std::lock_guard lock(mutex_);
    if (!server_)
        return int(log_.size());
    int count = 0;
    // Holding the mutex keeps run() from clearing server_ and destroying the server during this
    // blocking call.
    QMetaObject::invokeMethod(
        server_, [&] { count = server_->requestCount(); }, Qt::BlockingQueuedConnection);
    return count;
}

void ServerThread::run()
{
    nettest::LocalHttpServer server;
    for (auto file = files_.cbegin(); file != files_.cend(); ++file)
        server.serve(file.key(), file.value());
    {
        std::lock_guard lock(mutex_);
        if (server.listening())
            address_ = server.address();
        // The address is taken before closing, so a refusing server still tells where to connect.
        if (refusing_)
            server.close();
        server_ = &server;
        started_ = true;
    }
    ready_.notify_all();
    exec();
    {
        std::lock_guard lock(mutex_);
        server_ = nullptr;
    }
    for (auto file = files_.cbegin(); file != files_.cend(); ++file)
        counts_.insert(file.key(), server.requestCount(file.key()));
    log_ = server.requests();
}

} // namespace e2e
