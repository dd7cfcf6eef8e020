#!/usr/bin/env bash
# Builds the program and the simulator and starts the program, with the
# simulator's sample installation when no Marlo server answers here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
# Only what is run here: the program (with the files beside it) and the
# simulator; the test programs are built by scripts/test-all.sh.
cmake --build --preset dev -j "$(nproc)" --target prjSkerry marlo-sim
prog=build/dev/CommissioningSuite/prjSkerry/prjSkerry
sim=build/dev/tools/marlo-sim/marlo-sim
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
