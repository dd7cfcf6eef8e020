#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
prog=build/dev/CommissioningSuite/prjSkerry/prjSkerry
sim=build/dev/tools/marlo-sim/marlo-sim
if [ ! -x "$prog" ]; then
  echo "Built the libraries; the program itself is not part of this build yet."
  exit 0
fi
# The program always opens the server on this machine. When none answers,
# the simulator stands in for it with a sample installation.
sim_pid=
if ! (exec 3<>/dev/tcp/127.0.0.1/20123) 2>/dev/null; then
  echo "No Marlo server on 127.0.0.1:20123; starting marlo-sim with the sample installation."
  "$sim" --address 127.0.0.1 --fixture tools/marlo-sim/fixtures/sample.fixture &
  sim_pid=$!
  trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true' EXIT
  trap 'exit 130' INT TERM
  for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/20123) 2>/dev/null && break
    sleep 0.1
  done
fi
"$prog" "$@"
