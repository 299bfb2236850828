/*
 * Maps handle numbers to the root, path and rights they stand for, in one table shared by the
 * process. Predefined roots are recognised by number before the map is looked at, so they need no
 * entry and no lock; opened keys go through the mutex.
 */
#include "platform/registry/detail/HandleTable.h"

namespace winreg {
namespace {

// The predefined roots use numbers from 0x80000000 on; opened keys count up below them.
constexpr std::uint32_t kFirstRootNumber = 0x80000000u;

} // namespace

HandleTable& HandleTable::instance()
{
    static HandleTable table;
    return table;
}

const char* HandleTable::predefinedRootName(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return "HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_USERS)
        return "HKEY_USERS";
    if (key == HKEY_CURRENT_CONFIG)
        return "HKEY_CURRENT_CONFIG";
    return nullptr;
}

HKEY HandleTable::add(OpenKey key)
{
    std::lock_guard lock(mutex_);
    // Zero is skipped because HKEY{} means no key in UniqueKey; after a wrap to 1, numbers still
    // open are passed over.
    if (next_ >= kFirstRootNumber)
        next_ = 1;
    while (open_.contains(next_))
        ++next_;
    const std::uint32_t number = next_++;
    open_.emplace(number, std::move(key));
    return HKEY{number};
}

std::optional<OpenKey> HandleTable::find(HKEY key) const
{
    if (const char* root = predefinedRootName(key))
        return OpenKey{root, {}, KEY_ALL_ACCESS};
    std::lock_guard lock(mutex_);
    const auto it = open_.find(static_cast<std::uint32_t>(key));
    if (it == open_.end())
        return std::nullopt;
    // A copy, so another thread may close the handle while the caller uses it.
    return it->second;
}

bool HandleTable::close(HKEY key)
{
    if (predefinedRootName(key))
        return true;
    std::lock_guard lock(mutex_);
    return open_.erase(static_cast<std::uint32_t>(key)) > 0;
}

} // namespace winreg
