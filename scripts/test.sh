#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test; ends with ctest's summary.
# Extra arguments go to ctest (for example: -R plinth).
#   ZR_RETEST=1       run every test, also those that passed before against this same build
#                     (without it, those are left out and counted at the end as not run)
#   ZR_TEST_WORLDS=n  run n tests at a time (default: one per processor)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
dir="$(zr_setup_and_build)"
trap 'zr_stop_wine "$dir"' EXIT
cd "$dir"

# Tests run side by side, each in a world (prefix) of its own; all are made ready first.
export ZR_TEST_WORLDS="${ZR_TEST_WORLDS:-$ZR_JOBS}"
for ((world = 0; world < ZR_TEST_WORLDS; world++)); do
  ZR_WINE_WORLD="$world" "$dir/wine-emu" cmd /c exit </dev/null >/dev/null 2>&1 &
done
wait

# A test that passed against exactly these build outputs (and this same test program)
# is left out, and said to be left out: ctest runs, and reports, only the others.
# Passes are kept per fingerprint of the build's outputs and the environment; those of
# other builds are dropped after a full run has passed.
results="$dir/test-results"
mkdir -p "$results"
fingerprint="$(zr_test_fingerprint "$dir")"
export ZR_TEST_PASSES="$results/$fingerprint.passed"
declare -A passed=() program_stat=()
if [[ "${ZR_RETEST:-0}" != 1 && -f "$ZR_TEST_PASSES" ]]; then
  while IFS= read -r line; do passed[$line]=1; done <"$ZR_TEST_PASSES"
fi
# ctest -I numbers the tests that the other arguments (-R, -E, ...) leave, from 1.
# Only a test that test-run runs with no environment of its own can be left out;
# every other test always runs.
to_run=() kept=0 total=0 keepable=""
command_pattern='^[0-9]+: Test command: ([^ ]+) "([^"]+)" "--gtest_filter=([^"]*)"'
while IFS= read -r line; do
  if [[ "$line" =~ ^[0-9]+:\ Test\ command: ]]; then
    keepable=""
    if [[ "$line" =~ $command_pattern && "${BASH_REMATCH[1]}" == "$dir/test-run" ]]; then
      program="${BASH_REMATCH[2]}" filter="${BASH_REMATCH[3]}"
      [[ -n "${program_stat[$program]:-}" ]] || program_stat[$program]="$(stat -L -c '%s %Y %i' -- "$program")"
      keepable="${program_stat[$program]} $filter"
    fi
  elif [[ "$line" =~ ^[0-9]+:\ Environment\ variables: ]]; then
    keepable=""
  elif [[ "$line" =~ ^\ +Test\ +\# ]]; then
    total=$((total + 1))
    if [[ -n "$keepable" && -n "${passed[$keepable]:-}" ]]; then
      kept=$((kept + 1))
    else
      to_run+=("$total")
    fi
  fi
done < <(ctest -N -V "$@")

status=0
if ((${#to_run[@]})); then
  ctest --output-on-failure --no-tests=error -j "$ZR_TEST_WORLDS" -I "0,0,0,$(IFS=,; echo "${to_run[*]}")" "$@" \
    || status=$?
elif ((total == 0)); then
  echo "No tests were found." >&2
  status=8
fi
if ((kept)); then
  echo
  echo "$kept of $total tests were not run: they passed before against exactly this build" \
       "(ZR_RETEST=1 scripts/test.sh runs them)."
fi
if [[ "$(basename "$dir")" == x64 ]]; then
  echo
  echo "This kernel cannot run 32-bit code: the tests ran on the x86-64 build of the same" \
       "sources (build/x64). The 32-bit program in build/dist was built but NOT tested."
fi
if ((status == 0 && $# == 0)); then
  find "$results" -mindepth 1 -maxdepth 1 ! -name "$fingerprint.passed" -exec rm -rf {} +
fi
exit "$status"
