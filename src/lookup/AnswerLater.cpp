/*
 * Queues a callback on the network service's event loop, dropping it if its optional context has
 * died before its turn.
 */
#include "lookup/AnswerLater.h"

#include "platform/net/NetworkService.h"

#include <QMetaObject>
#include <QPointer>

namespace lookup {

void answerLater(platform::net::NetworkService& service, QObject* context, std::function<void()> answer)
{
    QPointer<QObject> guard(context);
    // A null guard alone cannot tell a destroyed context from one never given.
    const bool guarded = context != nullptr;
    QMetaObject::invokeMethod(
        &service,
        [guard, guarded, answer = std::move(answer)] {
            if (guarded && !guard)
                return;
            answer();
        },
        Qt::QueuedConnection);
}

} // namespace lookup
