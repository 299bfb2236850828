#pragma once
#ifndef TAMBERLYN_REGISTRY_ENGINE
#error "the registry's engine: outside it, use platform/registry/Registry.h"
#endif
// The hive files: one REGEDIT4 file per root, named after it, in
// $XDG_CONFIG_HOME/Tamberlyn/registry/ (~/.config/Tamberlyn/registry/ when unset). The folder is
// looked up at every call. Each change is written to a temporary file in the same folder
// ("<hive>.new"), flushed to disk and renamed over the hive, so a crash leaves the old hive or the new
// one. Writers of all hives take turns through a lock on the folder; readers need none.

#include "platform/registry/detail/HiveModel.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace winreg {

QString registryFolder();
QString hiveFilePath(const QByteArray& rootName);

struct HiveLoad {
    LONG status = ERROR_SUCCESS;
    RegKey root;
};

// The hive as stored now. A hive that cannot be parsed is renamed aside (".broken-<time>"),
// reported on standard error and replaced by an empty one.
HiveLoad loadHive(const QByteArray& rootName);

// Applies `change` to the stored hive and stores the result when the change reports success and
// sets `changed`. The change is first tried on the present state without the lock, so a refused
// or empty change needs no write access; it must therefore be safe to run twice.
using HiveChange = std::function<LONG(RegKey& root, bool& changed)>;
LONG changeHive(const QByteArray& rootName, const HiveChange& change);

} // namespace winreg
