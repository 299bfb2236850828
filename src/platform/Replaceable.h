#pragma once
// A process-wide service behind an interface: the installed implementation answers, or the
// fallback when none is installed. The program installs the real ones at start-up; tests install
// doubles. Used on the user-interface thread only.

#include <utility>

namespace platform {

template<class Interface>
class Replaceable {
public:
    explicit Replaceable(Interface& fallback)
        : fallback_(fallback)
    {
    }

    Interface& get() const { return installed_ ? *installed_ : fallback_; }
    // Installs `service` (not owned; nullptr restores the fallback) and returns the previous one.
    Interface* install(Interface* service) { return std::exchange(installed_, service); }

private:
    Interface& fallback_;
    Interface* installed_ = nullptr;
};

// Installs a service for the lifetime of this object and restores the previous one afterwards.
template<class Interface, Interface* (*InstallFunction)(Interface*)>
class ScopedInstall {
public:
    explicit ScopedInstall(Interface& service)
        : previous_(InstallFunction(&service))
    {
    }
    ~ScopedInstall() { InstallFunction(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Interface* previous_;
};

} // namespace platform
