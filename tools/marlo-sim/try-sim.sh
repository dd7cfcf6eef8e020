#!/usr/bin/env bash
# Starts marlo-sim with the sample installation and talks to it the way the
# tool does: commands over TLS (openssl s_client), a level-change line seen
# on port 20025. Usage: tools/marlo-sim/try-sim.sh [address]   (default 127.0.0.1)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
addr=${1:-127.0.0.1}

sim=${MARLO_SIM:-}
if [ -z "$sim" ]; then
  for b in dev ci; do
    if [ -x "$root/build/$b/tools/marlo-sim/marlo-sim" ]; then sim="$root/build/$b/tools/marlo-sim/marlo-sim"; break; fi
  done
fi
if [ -z "$sim" ]; then
  echo "marlo-sim is not built: cmake --preset dev && cmake --build --preset dev --target marlo-sim" >&2
  exit 1
fi

"$sim" --address "$addr" --fixture "$here/fixtures/sample.fixture" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

for _ in $(seq 50); do
  if (exec 9<>"/dev/tcp/$addr/20025") 2>/dev/null; then break; fi
  sleep 0.1
done

# Listen on the level-change port, as the tool does.
exec 3<>"/dev/tcp/$addr/20025"

send() { printf '%s\r\n' "$@"; sleep 0.3; }
echo "--- commands on $addr:20123 (TLS); replies:"
{
  send '&4[2]get marlo version'
  send '&4[3]project dir'
  send '&4[4]project use HOME'
  send '&4[5]pp lock TheLock_Net254 254'
  send '&4[6]pp lock TheLock_Net254 254'
  send '&4[7]pp start TheLockSession_Net254_Unit12 TheLock_Net254'
  send '&4[8]pp load TheLockSession_Net254_Unit12 p/254/12 all'
  send '&4[9]pp get TheLockSession_Net254_Unit12 UnitName'
  send '&4[10]pp end TheLockSession_Net254_Unit12'
  send '&4[11]pp unlock TheLock_Net254'
  send '&4[12]ramp //HOME/254/56/1 128 4s force'
  send '&4[13]noop'
} | timeout 8 openssl s_client -connect "$addr:20123" -quiet 2>/dev/null || true

echo "--- level-change port $addr:20025:"
timeout 1 head -n 1 <&3 || true
exec 3<&-
