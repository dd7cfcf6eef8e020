#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
prog=build/dev/CommissioningSuite/prjSkerry/prjSkerry
if [ ! -x "$prog" ]; then
  echo "Built the libraries; the program itself is not part of this build yet."
  exit 0
fi
exec "$prog" "$@"
