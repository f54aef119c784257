#!/usr/bin/env bash
# Runs one reader's libFuzzer fuzzer over a number of inputs, starting from its seed
# and regression inputs with a fresh working corpus, and says in one line how many
# inputs it tried and whether any crashed or hung (an input that takes longer than
# 10 s counts as a hang). A failing input is kept in FINDINGS (default: findings/
# beside the fuzzer); add it to fuzz/regressions/<reader>/ once it is mended.
#   run-fuzzer.sh FUZZER LABEL RUNS SEED_OR_REGRESSION_FOLDER...
# ZR_FUZZ_SEED chooses libFuzzer's seed (default 1, so that a run repeats).
set -uo pipefail
fuzzer="$1" label="$2" runs="$3"
shift 3
findings="${FINDINGS:-$(dirname "$fuzzer")/findings}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
symbolizer=/usr/bin/llvm-symbolizer-14
[[ -x "$symbolizer" ]] && export ASAN_SYMBOLIZER_PATH="$symbolizer"

# Folders that hold no input yet are not kept in the tree.
folders=()
for folder in "$@"; do
  [[ -d "$folder" ]] && folders+=("$folder")
done

status=0
"$fuzzer" -runs="$runs" -seed="${ZR_FUZZ_SEED:-1}" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "${folders[@]}" >"$work/log" 2>&1 || status=$?
tried="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)"
hung="$(find "$work/artifacts" -name 'timeout-*' | wc -l)"
crashed="$(find "$work/artifacts" -type f ! -name 'timeout-*' | wc -l)"
if ((status == 0)); then
  echo "$label: ${tried:-?} inputs tried, none crashed or hung"
  exit 0
fi
mkdir -p "$findings"
cp "$work"/artifacts/* "$findings"/ 2>/dev/null || true
grep -E 'ERROR|SUMMARY|finding|assertion|ALARM' "$work/log" | head -n 20 >&2
echo "$label: ${tried:-?} inputs tried, $crashed crashed, $hung hung; the input is kept in $findings" >&2
exit "$status"
