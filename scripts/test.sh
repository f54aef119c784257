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

# A test that passed against exactly these build outputs is left out, and said to be
# left out: ctest runs, and reports, only the others. A pass is kept under the build's
# fingerprint with the test's name, its program (size, time, inode) and its own
# environment, taken from ctest's report of the tests it ran; passes of other builds
# are dropped after a full run has passed. Only test programs that one of the build's
# wrappers runs can be left out; any other test (a native fuzzer) always runs.
results="$dir/test-results"
mkdir -p "$results"
fingerprint="$(zr_test_fingerprint "$dir")"
passes="$results/$fingerprint.passed"
declare -A passed=() program_stat=() key_of=()
if [[ "${ZR_RETEST:-0}" != 1 && -f "$passes" ]]; then
  while IFS= read -r line; do passed[$line]=1; done <"$passes"
fi
# ctest -I numbers the tests that the other arguments (-R, -E, ...) leave, from 1.
to_run=() kept=0 total=0 key=""
command_pattern='^[0-9]+: Test command: ([^ ]+) "([^"]+)"'
while IFS= read -r line; do
  if [[ "$line" =~ ^[0-9]+:\ Test\ command: ]]; then
    key=""
    if [[ "$line" =~ $command_pattern && "${BASH_REMATCH[1]}" == "$dir/"*test-run ]]; then
      program="${BASH_REMATCH[2]}"
      [[ -n "${program_stat[$program]:-}" ]] || program_stat[$program]="$(stat -L -c '%s %Y %i' -- "$program")"
      key="${line#*: } ${program_stat[$program]}"
    fi
  elif [[ -n "$key" && "$line" =~ ^[0-9]+:\ \ (.*)$ ]]; then
    key+=" ${BASH_REMATCH[1]}"  # the test's own environment
  elif [[ "$line" =~ ^\ +Test\ +\#[0-9]+:\ (.*)$ ]]; then
    total=$((total + 1))
    if [[ -n "$key" ]]; then
      key_of[${BASH_REMATCH[1]}]="$key"
      if [[ -n "${passed[$key]:-}" ]]; then
        kept=$((kept + 1))
        continue
      fi
    fi
    to_run+=("$total")
  fi
done < <(ctest -N -V "$@")

status=0
report="$dir/Testing/report.xml"
rm -f "$report"
if ((${#to_run[@]})); then
  ctest --output-on-failure --no-tests=error -j "$ZR_TEST_WORLDS" -I "0,0,0,$(IFS=,; echo "${to_run[*]}")" \
    --output-junit "$report" "$@" || status=$?
elif ((total == 0)); then
  echo "No tests were found." >&2
  status=8
fi
# What ctest reports as run and passed is kept.
if [[ -f "$report" ]]; then
  while IFS= read -r line; do
    [[ "$line" =~ \<testcase\ name=\"([^\"]*)\".*\ status=\"run\" ]] || continue
    name="${BASH_REMATCH[1]}"
    if [[ -n "${key_of[$name]:-}" ]]; then printf '%s\n' "${key_of[$name]}"; fi
  done <"$report" >>"$passes"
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
  find "$results" -mindepth 1 -maxdepth 1 ! -name "${passes##*/}" -exec rm -rf {} +
fi
exit "$status"
