/*
 * Redirects the descriptor itself, so output that bypasses stdio is caught too; the destructor
 * restores the saved one, or does nothing when none was saved.
 */
#include "StderrCapture.h"

#include <cstdio>
#include <unistd.h>

StderrCapture::StderrCapture()
{
    if (!file_.open())
        return;
    // Text buffered earlier must still reach the old destination.
    std::fflush(stderr);
    savedFd_ = ::dup(STDERR_FILENO);
    if (savedFd_ >= 0)
        ::dup2(file_.handle(), STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    if (savedFd_ < 0)
        return;
    std::fflush(stderr);
    ::dup2(savedFd_, STDERR_FILENO);
    ::close(savedFd_);
}

QByteArray StderrCapture::text()
{
    std::fflush(stderr);
    QFile reader(file_.fileName());
    return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray();
}
