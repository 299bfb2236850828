#pragma once
// An answer given without asking the network (nothing to ask, lookups off) still comes later, as a
// network answer would: queued to the network service's thread, never inside the call that asked.
// It is dropped when `context` (if given) is destroyed first. The service is the receiver of the
// queued call, so the answer may destroy `context`, or the object that asked, safely.

#include <QObject>

#include <functional>

namespace platform::net {
class NetworkService;
}

namespace lookup {

void answerLater(platform::net::NetworkService& service, QObject* context, std::function<void()> answer);

} // namespace lookup
