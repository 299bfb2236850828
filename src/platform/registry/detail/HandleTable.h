#pragma once
#ifndef TAMBERLYN_REGISTRY_ENGINE
#error "the registry's engine: outside it, use platform/registry/Registry.h"
#endif
// The open key handles of the process: each names a root, a key path below it and the rights it
// was opened with. Handle numbers are not reused (before two billion opens), so a closed handle
// stays invalid.

#include "platform/registry/RegistryTypes.h"

#include <QByteArray>
#include <QByteArrayList>

#include <mutex>
#include <optional>
#include <unordered_map>

namespace winreg {

struct OpenKey {
    QByteArray rootName;
    QByteArrayList path;
    REGSAM access = 0;
};

class HandleTable {
public:
    static HandleTable& instance();

    HKEY add(OpenKey key);
    // A predefined root (with all rights) or an open handle.
    std::optional<OpenKey> find(HKEY key) const;
    bool close(HKEY key);

    // The root's hive name, or null when `key` is no predefined root.
    static const char* predefinedRootName(HKEY key);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::uint32_t, OpenKey> open_;
    std::uint32_t next_ = 1;
};

} // namespace winreg
