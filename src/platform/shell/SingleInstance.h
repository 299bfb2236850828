#pragma once
// Only one copy of the program per desktop session: a lock file in the user's runtime folder.

#include <QLockFile>
#include <QString>
#include <memory>

namespace platform {

class SingleInstance {
public:
    // `lockPath` defaults to "<runtime folder>/tamberlyn.lock".
    explicit SingleInstance(const QString& lockPath = defaultLockPath());
    // True when this process holds the lock (no other copy runs). A lock left by a copy that
    // crashed is taken over.
    bool isOnlyInstance() const { return held_; }

    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace platform
