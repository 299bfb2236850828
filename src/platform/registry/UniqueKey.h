#pragma once
// Owns one open registry key and closes it when it goes out of scope.

#include "platform/registry/Registry.h"

#include <utility>

namespace winreg {

class UniqueKey {
public:
    UniqueKey() = default;
    explicit UniqueKey(HKEY key)
        : key_(key)
    {
    }
    ~UniqueKey() { reset(); }
    UniqueKey(const UniqueKey&) = delete;
    UniqueKey& operator=(const UniqueKey&) = delete;
    UniqueKey(UniqueKey&& other) noexcept
        : key_(std::exchange(other.key_, HKEY{}))
    {
    }
    UniqueKey& operator=(UniqueKey&& other) noexcept
    {
        if (this != &other) {
            reset();
            key_ = std::exchange(other.key_, HKEY{});
        }
        return *this;
    }

    HKEY get() const { return key_; }

    // Closes the key held and hands out the slot for an open or create call to fill.
    PHKEY out()
    {
        reset();
        return &key_;
    }

    void reset()
    {
        if (key_ != HKEY{})
            RegCloseKey(std::exchange(key_, HKEY{}));
    }

private:
    HKEY key_{};
};

} // namespace winreg
