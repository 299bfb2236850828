#pragma once
#ifndef TAMBERLYN_REGISTRY_ENGINE
#error "the registry's engine: outside it, use platform/registry/Registry.h"
#endif
// An exclusive lock on a folder (flock on the folder itself), held while the object lives. The
// system drops it when the process ends, however it ends, so a killed writer never blocks others.

#include <QString>

namespace winreg {

class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    // Flushes the folder's entries (a rename just made in it) to disk.
    bool syncFolder() const;

private:
    int fd_ = -1;
};

} // namespace winreg
