#!/usr/bin/env bash
# Runs one CTest batch: a test program's cases, named in a file, in as few
# processes as it takes. The program records each case's start and end
# (KELVO_TEST_RECORD, common/tests/support/TestTimeBound.cpp); when a process ends before its last case ended (a crash, a case stopped at
# its time bound, a case that called exit()), the case it was in is failed
# with the way the process ended, and the cases it never reached are run in a
# new process. Every case is reported by name; the batch passes only when
# every case passed and every process ended well.
#
# usage: kelvo-run-batch.sh <program> <file of cases, one a line>
set -u

program=$1
mapfile -t cases <"$2"

record=$(mktemp "${TMPDIR:-/tmp}/kelvo-batch.XXXXXX")
trap 'rm -f "$record"' EXIT

declare -A result=()
failures=0
remaining=("${cases[@]}")

# How a process ended, from its exit status.
ending() {
  local status=$1
  if [ "$status" -eq 124 ]; then
    echo "ran past its time bound"
  elif [ "$status" -gt 128 ]; then
    echo "the process was killed by signal $((status - 128))"
  else
    echo "the process ended with status $status before the case ended"
  fi
}

while [ ${#remaining[@]} -gt 0 ]; do
  : >"$record"
  filter=$(IFS=:; echo "${remaining[*]}")
  KELVO_TEST_RECORD=$record "$program" "--gtest_filter=$filter"
  status=$?

  declare -A started=() ended=()
  while read -r what name outcome; do
    case $what in
      start) started[$name]=1 ;;
      end) ended[$name]=$outcome ;;
    esac
  done <"$record"

  next=()
  progress=0
  for c in "${remaining[@]}"; do
    if [ -n "${ended[$c]:-}" ]; then
      result[$c]=${ended[$c]}
      progress=1
    elif [ -n "${started[$c]:-}" ]; then
      result[$c]="failed: $(ending "$status")"
      progress=1
    else
      next+=("$c")
    fi
  done
  # A process that ends badly after its cases passed (a leak found at exit,
  # a crash in a destructor) fails the batch, said as such.
  if [ ${#next[@]} -eq 0 ] && [ "$status" -ne 0 ]; then
    ran_ok=1
    for c in "${remaining[@]}"; do
      [ "${result[$c]}" = passed ] || ran_ok=0
    done
    if [ $ran_ok -eq 1 ]; then
      echo "The test process ended with status $status after its cases passed." >&2
      failures=$((failures + 1))
    fi
  fi
  if [ $progress -eq 0 ]; then
    # The process ran none of the cases it was given (it died on start or
    # could not list them): they cannot run here.
    for c in "${next[@]}"; do
      result[$c]="failed: not run, the process ended with status $status before it"
    done
    next=()
  fi
  unset started ended
  remaining=("${next[@]}")
done

echo
echo "Cases of this batch:"
for c in "${cases[@]}"; do
  r=${result[$c]}
  if [ "$r" = passed ]; then
    echo "  passed  $c"
  else
    failures=$((failures + 1))
    reason=${r#failed}
    echo "  FAILED  $c${reason:+ (${reason#: })}"
  fi
done
[ $failures -eq 0 ]
