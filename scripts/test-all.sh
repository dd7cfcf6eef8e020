#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test
# (AddressSanitizer and UndefinedBehaviorSanitizer on).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The sanitizer runtime of this toolchain records a bogus dynamic TLS block
# for some thread-local accesses from Qt's plugins under this C library, and
# the leak check then crashes at exit; leaks are still checked, only those
# blocks are not followed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"
