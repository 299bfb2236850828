// Writes the kill-test value in a loop through CRegister, counting up from the number given, and
// prints each number once its write has returned. Stopped only by a signal.
#include "KillTestValue.h"

#include "platform/registry/RegistryTypes.h"
#include "settings/CRegister.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    long round = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    const CRegister reg;
    for (;; ++round) {
        if (!reg.REGSaveSetting(winreg::HKEY_LOCAL_MACHINE, kKillTestSection, kKillTestValueName, killTestValue(round)))
            return 1;
        std::printf("%ld\n", round);
        std::fflush(stdout);
    }
}
