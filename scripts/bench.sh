#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the benchmark: the real program on the
# simulated board, measured from outside (see bench/README.md), once headless at
# 1024 x 768 and once under Xvfb at 1920 x 1080; it ends with one line per figure,
# its goal and whether it holds.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
ZR_PACKAGES+=("${ZR_DISPLAY_PACKAGES[@]}")
dir="$(zr_setup_and_build)"
trap 'zr_stop_wine "$dir"' EXIT
if [[ "$dir" == "$ZR_BUILD" ]]; then build="the 32-bit build"; else build="the x86-64 build (this kernel cannot run 32-bit code)"; fi
winpath() { local p="Z:$1"; echo "${p//\//\\}"; }
figures="$dir/bench/figures"
mkdir -p "$figures"
rm -f "$figures"/*.txt

zr_log "benchmark of $build, headless at 1024 x 768"
"$dir/wine-emu" cmd /c exit </dev/null >/dev/null 2>&1
"$dir/wine-emu" "$dir/bench/ZentrikBench.exe" --figures "$(winpath "$figures/headless.txt")" </dev/null 2>&1 | tr -d '\r'

zr_log "benchmark of $build under Xvfb at 1920 x 1080"
# A compositing manager, as on a desktop, so that translucent windows are blended.
ZR_WINE_X11=1 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  xcompmgr -n >/dev/null 2>&1 & compositor=$!
  "$1/wine-emu" cmd /c exit </dev/null >/dev/null 2>&1
  "$1/wine-emu" "$1/bench/ZentrikBench.exe" --figures "$2" </dev/null 2>&1 | tr -d "\r"
  status=${PIPESTATUS[0]}
  kill $compositor
  exit $status' bench "$dir" "$(winpath "$figures/xvfb.txt")"
# The display is gone with Xvfb: that prefix's server must not outlive it.
WINEPREFIX="$dir/wineprefix-x11" /usr/lib/wine/wineserver -k </dev/null >/dev/null 2>&1 || true

echo "== both runs ($build):"
"$dir/wine-emu" "$dir/bench/ZentrikBench.exe" --summary "$(winpath "$figures/headless.txt")" "$(winpath "$figures/xvfb.txt")" \
  </dev/null 2>&1 | tr -d '\r'
