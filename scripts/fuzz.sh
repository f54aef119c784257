#!/usr/bin/env bash
# Sets up what is missing, builds, and fuzzes the readers of hostile data for a long
# while: the movie-file, request and firmware element-list readers natively under
# libFuzzer with the address and undefined-behaviour sanitizers, the profile-file
# reader under Wine with a seeded mutator. Prints, per reader, how many inputs it
# tried and that none crashed or hung; ends non-zero when one did (the input is kept,
# see fuzz/README.md).
#   scripts/fuzz.sh [RUNS]   RUNS inputs for each native reader (default 200000;
#                            the profile-file reader, slower under Wine, a quarter)
#   ZR_FUZZ_SEED=n           the seed of every reader (default: a new one each time)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
runs="${1:-200000}"
dir="$(zr_setup_and_build)"
trap 'zr_stop_wine "$dir"' EXIT
export ZR_FUZZ_SEED="${ZR_FUZZ_SEED:-$((RANDOM * 32768 + RANDOM + 1))}"
zr_log "fuzzing with seed $ZR_FUZZ_SEED, $runs inputs a reader"

failed=0
regressions="$ZR_ROOT/fuzz/regressions"
"$ZR_ROOT/fuzz/run-fuzzer.sh" "$dir/fuzz/fuzz_movie_file" "movie-file reader" "$runs" \
  "$ZR_ROOT/animplayer/movies" "$regressions/movie-file" || failed=1
"$ZR_ROOT/fuzz/run-fuzzer.sh" "$dir/fuzz/fuzz_request" "request reader" "$runs" \
  "$ZR_ROOT/fuzz/seeds/request" "$regressions/request" || failed=1
"$ZR_ROOT/fuzz/run-fuzzer.sh" "$dir/fuzz/fuzz_firmware_lists" "firmware element-list and descriptor reader" "$runs" \
  "$ZR_ROOT/fuzz/seeds/firmware-lists" "$regressions/firmware-lists" || failed=1

# Under Wine: the test's own summary line, and whether the process came through.
"$dir/wine-emu" cmd /c exit </dev/null >/dev/null 2>&1
output="$(ZR_FUZZ_RUNS=$((runs / 4)) "$dir/wine-emu" "$dir/tests/oc_tests.exe" \
  --gtest_filter='ProfileFileFuzz.*' </dev/null 2>&1 | tr -d '\r')" && status=0 || status=$?
summary="$(grep '^profile-file reader:' <<<"$output" || true)"
if ((status == 0)) && [[ -n "$summary" ]]; then
  echo "${summary%%, 0 read wrong, 0 hung}, none crashed or hung"
else
  grep -E 'Failure|input|read as|took' <<<"$output" | head -n 20 >&2 || true
  echo "profile-file reader: ${summary:-the run ended early (exit $status)}; keep the input in fuzz/regressions/profile-file" >&2
  failed=1
fi
exit "$failed"
