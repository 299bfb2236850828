# One INTERFACE target carries the language level and the warnings for every target of the project.
add_library(tamberlyn_options INTERFACE)
target_compile_features(tamberlyn_options INTERFACE cxx_std_20)
target_compile_options(tamberlyn_options INTERFACE -Wall -Wextra -Wshadow)
# Warnings fail the build by default and always in CI (scripts/build forces it when CI=true);
# a local build may turn it off while work is in progress: TAMBERLYN_WERROR=OFF scripts/build.
option(TAMBERLYN_WERROR "Treat compiler warnings as errors" ON)
if(TAMBERLYN_WERROR)
  target_compile_options(tamberlyn_options INTERFACE -Werror)
endif()
target_compile_definitions(tamberlyn_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# Line tables only (-g1): enough for the sanitizers' stack traces and a backtrace, and about a
# quarter less compile time than full debug information. CI builds use it (scripts/build sets it
# when CI=true); local builds keep full debug information for the debugger.
option(TAMBERLYN_LINE_TABLES_ONLY "Debug information as line tables only (-g1)" OFF)
if(TAMBERLYN_LINE_TABLES_ONLY)
  target_compile_options(tamberlyn_options INTERFACE -g1)
endif()

if(TAMBERLYN_SANITIZE AND TAMBERLYN_TSAN)
  message(FATAL_ERROR "TAMBERLYN_SANITIZE and TAMBERLYN_TSAN cannot be combined")
endif()
if(TAMBERLYN_SANITIZE)
  target_compile_options(tamberlyn_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tamberlyn_options INTERFACE -fsanitize=address,undefined)
endif()
# ThreadSanitizer: for the tests of the code that runs threads (scripts/test --tsan).
if(TAMBERLYN_TSAN)
  target_compile_options(tamberlyn_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tamberlyn_options INTERFACE -fsanitize=thread)
endif()

# mold links the many test programs several times faster than the system linker (scripts/install-deps
# installs it; without it the default linker is used).
find_program(TAMBERLYN_MOLD mold)
if(TAMBERLYN_MOLD)
  target_link_options(tamberlyn_options INTERFACE -fuse-ld=mold)
endif()
