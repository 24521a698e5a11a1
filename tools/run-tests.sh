#!/usr/bin/env bash
# Runs every test of the builds made by tools/build.sh and ends with one summary line:
# native tests directly, then the Windows tests against the x64 and the x86 build at once, each
# under Wine on a display and in a prefix of its own (the x86 programs under 32-bit Wine, through
# the emulator on this host), and static checks of the x86 programs.
#   --soak[=N]  also the soak scenarios: N console cycles (100 without N) and 10,000 transport cycles
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
unset RELAY_SOAK_CYCLES
for arg in "$@"; do
  case "$arg" in
    --soak) export RELAY_SOAK_CYCLES=100 ;;
    --soak=*[!0-9]* | --soak= | --soak=0*) echo "usage: $0 [--soak[=N]], N a whole number from 1" >&2; exit 2 ;;
    --soak=*) export RELAY_SOAK_CYCLES=${arg#--soak=} ;;
    *) echo "usage: $0 [--soak[=N]]" >&2; exit 2 ;;
  esac
done
. "$root/tools/wine-env.sh"
results=$root/build/test-results
rm -rf "$results"
mkdir -p "$results/screenshots"

passed=0
failed=0
failures=()

# Counts the test cases of one gtest XML report; a run that left no report, or that
# failed without a failed case, counts as one failure of its own.
count_gtest() {
  local name=$1 rc=$2 xml=$3 counts p=0 f=0
  if [ -s "$xml" ]; then
    counts=$(awk '
      /<testcase / { open = 1; bad = 0; skip = ($0 ~ /result="skipped"/); if ($0 ~ /\/>[[:space:]]*$/) { open = 0; if (!skip) ok++ } ; next }
      open && /<failure/ { bad = 1 }
      open && /<\/testcase>/ { open = 0; if (bad) ko++; else if (!skip) ok++ }
      END { printf "%d %d", ok, ko }' "$xml")
    p=${counts% *}
    f=${counts#* }
    while IFS= read -r line; do failures+=("$name: $line"); done < <(
      awk '/<testcase /{ match($0, /name="[^"]*"/); n = substr($0, RSTART + 6, RLENGTH - 7); match($0, /classname="[^"]*"/); c = substr($0, RSTART + 11, RLENGTH - 12) } /<failure/ && !seen[c "." n]++ { print c "." n }' "$xml")
  fi
  if [ "$rc" != 0 ] && [ "$f" = 0 ]; then
    f=1
    failures+=("$name: exited with status $rc")
  fi
  passed=$((passed + p))
  failed=$((failed + f))
  echo "== $name: $p passed, $f failed"
}

check() {
  local name=$1
  shift
  if "$@" >"$results/$name.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name: $(tail -n 1 "$results/$name.log")")
  fi
}

# Runs one gtest program with a fake controller of its own. Counts it, or with NO_COUNT leaves
# its exit status in $results/NAME.rc for count_gtest later (the Windows stages run in the
# background, where counting would not reach this shell).
run_gtest() {
  local name=$1 exe=$2
  shift 2
  local log=$results/$name.log xml=$results/$name.xml rc=1
  echo "== $name"
  if start_fake_controller 0 "$results/$name.controller.log"; then
    timeout "${TEST_TIMEOUT:-1200}" "$@" "$exe" --gtest_output="xml:${XML_PREFIX:-}$xml" >"$log" 2>&1
    rc=$?
    stop_fake_controller
    grep -E '^\[  (FAILED|PASSED)  \]|Failure$' "$log" | sed "s/^/$name: /" | head -n 20
  fi
  if [ -n "${NO_COUNT:-}" ]; then echo "$rc" >"$results/$name.rc"; else count_gtest "$name" "$rc" "$xml"; fi
}

# Fuzzing: every target at once, each for a bounded time on a scratch copy of its seed corpus,
# alongside the native tests, which mostly wait. A broken invariant or a sanitizer report fails
# the target; its input and log stay in $results/fuzz.
fuzz_seconds=${FUZZ_SECONDS:-20}
fuzz_pids=()
fuzz_names=()
mkdir -p "$results/fuzz"
for exe in "$root"/build/native-fuzz/bin/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  corpus=$root/build/native-fuzz/corpus/$name
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$root/tests/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null
  timeout $((fuzz_seconds + 120)) "$exe" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$results/fuzz/$name-" "$corpus" >"$results/fuzz/$name.log" 2>&1 &
  fuzz_pids+=($!)
  fuzz_names+=("$name")
done

# Native.
for build in native native-asan; do
  for exe in "$root"/build/$build/bin/*_tests; do
    [ -x "$exe" ] && run_gtest "$build.$(basename "$exe")" "$exe"
  done
done

for i in "${!fuzz_pids[@]}"; do
  name=native-fuzz.${fuzz_names[$i]}
  log=$results/fuzz/${fuzz_names[$i]}.log
  if wait "${fuzz_pids[$i]}"; then
    passed=$((passed + 1))
    echo "== $name: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second' "$log")s"
  else
    failed=$((failed + 1))
    failures+=("$name: $(grep -m1 -E 'invariant broken|ERROR:|SUMMARY:' "$log" || tail -n 1 "$log")")
    echo "== $name: FAILED, see $log"
  fi
done

# The Windows stages, x64 and x86 at once, each on its own display with its own prefix and a
# fake controller per test program. A stage prints its progress and leaves each program's exit
# status in $results/NAME.rc; the counting happens here once both are done.
#   windows-x64: every test program of the x64 build under Wine64.
#   windows-x86: the x86 logic and kit tests under 32-bit Wine (through the emulator on this
#     host), and the UI scenarios against the shipped x86 relaytest.exe and the x86 test builds
#     next to it: the driver stays the x64 ui_tests.exe (input, window and text queries cross
#     the bitness), so only the program under test runs emulated.
stage_programs=()
run_stage() {
  local build=$1 bin=$root/build/$1/bin shots=$results/screenshots
  [ "$build" = windows-x86 ] && shots=$results/screenshots/$build
  local started=$SECONDS
  start_display fresh || return 1
  make_prefix "$root/build/$build/wineprefix"
  export RELAY_BIN_DIR="Z:$bin" RELAY_SCREENSHOT_DIR="Z:$shots"
  mkdir -p "$shots"
  # Runs test program $1 of this stage as the check $2: the x86 one under 32-bit Wine, but for
  # the scenario driver ui_tests, which stays x64.
  run_stage_program() {
    local exe=$root/build/windows-x64/bin/$1.exe wine=$WINE
    if [ "$build" = windows-x86 ] && [ "$1" != ui_tests ]; then
      exe=$bin/$1.exe
      wine=$WINE32
    fi
    NO_COUNT=1 TEST_TIMEOUT=$stage_timeout XML_PREFIX=Z: run_gtest "$2" "Z:$exe" "$wine"
  }
  local exe name
  for exe in "$root/build/windows-x64/bin"/*_tests.exe; do
    name=$(basename "$exe" .exe)
    run_stage_program "$name" "$build.$name"
  done
  # The geometry scenarios again at other dialog base units than Wine's default 9x16: the prefix's
  # resolution changes them (the pixels expected are computed from the units the run finds).
  local pass dpi units
  for pass in "${dpi_passes[@]}"; do
    dpi=${pass%%:*}
    units=${pass#*:}
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    "$WINESERVER" -k 2>/dev/null
    "$WINESERVER" -w
    for name in "${!dpi_filters[@]}"; do
      GTEST_FILTER=${dpi_filters[$name]} RELAY_BASE_UNITS=$units run_stage_program "$name" "$build.$name-${dpi}dpi"
    done
  done
  stop_wine
  stop_display
  # Screenshots as PNG; the x86 ones beside the x64 ones as windows-x86-NAME.png.
  local bmp png
  for bmp in "$shots"/*.bmp; do
    [ -e "$bmp" ] || continue
    png=$(basename "${bmp%.bmp}").png
    [ "$build" = windows-x86 ] && png=$build-$png
    convert "$bmp" "$results/screenshots/$png" && rm -f "$bmp"
  done
  [ "$build" = windows-x86 ] && rmdir "$shots" 2>/dev/null
  echo "== $build stage: $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

# Resolutions of the geometry passes (dots per inch:the base units Wine gives there) and what
# each test program runs in them: the main window, the fault report window and the busy notice
# as they open, and the kit's own placement.
dpi_passes=(88:8x14 120:11x25)
declare -A dpi_filters=(
  [ui_tests]='MainWindow.OpensWith*:MainWindow.LabelsStand*:MainWindow.Geometry*:FaultReport.AnArgumentFault*'
  [app_tests]='BusyNotice.OpensCentred*'
  [kit_tests]='Dialog.EveryControl*:Dialog.ClientArea*:Dialog.Label*'
)

stage_pids=()
if ls "$root"/build/windows-x64/bin/*_tests.exe >/dev/null 2>&1; then
  (stage_timeout=1200 run_stage windows-x64) &
  stage_pids+=($!)
  stage_programs+=(windows-x64)
  if ! x86_support; then
    echo "windows-x86: the shipped 32-bit program and its tests cannot run here: $X86_UNAVAILABLE"
  elif ! use_x86_emulation_fixes; then
    X86_UNAVAILABLE="the library that 32-bit Wine needs under the emulator (tools/wine32-tls.c) did not build"
    echo "windows-x86: the shipped 32-bit program and its tests cannot run here: $X86_UNAVAILABLE"
  else
    # The emulated hardware fault arrives as an illegal instruction (see tests/ui/fault_report_test.cpp).
    [ -n "$X86_EMULATED" ] && export RELAY_X86_EMULATED=1
    sleep 1  # the x64 stage takes its display number first
    (stage_timeout=2400 run_stage windows-x86) &
    stage_pids+=($!)
    stage_programs+=(windows-x86)
    unset LD_PRELOAD RELAY_X86_EMULATED
  fi
  for pid in "${stage_pids[@]}"; do wait "$pid"; done
  echo
  for build in "${stage_programs[@]}"; do
    names=()
    for exe in "$root/build/windows-x64/bin"/*_tests.exe; do names+=("$build.$(basename "$exe" .exe)"); done
    for pass in "${dpi_passes[@]}"; do
      for name in "${!dpi_filters[@]}"; do names+=("$build.$name-${pass%%:*}dpi"); done
    done
    for name in "${names[@]}"; do
      count_gtest "$name" "$(cat "$results/$name.rc" 2>/dev/null || echo 1)" "$results/$name.xml"
    done
  done
  # Under CI a machine that cannot run them fails these checks instead of passing them silently.
  if [ -n "${X86_UNAVAILABLE:-}" ] && [ "${CI:-}" = true ]; then
    for exe in "$root/build/windows-x64/bin"/*_tests.exe; do
      failed=$((failed + 1))
      failures+=("windows-x86.$(basename "$exe" .exe): not run: $X86_UNAVAILABLE")
    done
  fi
fi

# Windows x86: every program must be a PE32 image importing only Windows' own DLLs.
check_pe32() {
  file -b "$1" | grep -q '^PE32 executable' || { echo "not a PE32 image: $(file -b "$1")"; return 1; }
  local dll bad=0
  for dll in $(imported_dlls "$1"); do
    windows_own_dll "$dll" || { echo "imports $dll"; bad=1; }
  done
  return $bad
}
for exe in "$root"/build/windows-x86/bin/*.exe; do
  [ -e "$exe" ] && check "windows-x86.$(basename "$exe")" check_pe32 "$exe"
done

# The shipped program and its x64 twin carry their icon, manifest and version information.
for b in windows-x64 windows-x86; do
  exe=$root/build/$b/bin/relaytest.exe
  [ -e "$exe" ] && check "$b.resources" "$root/tools/check-resources.sh" "$exe"
  # The faults on demand of the test build never reach the shipped program.
  [ -e "$exe" ] && check "$b.no-fault-drill" sh -c "! grep -q 'fault drill' '$exe'"
done

echo
if [ ${#failures[@]} -gt 0 ]; then
  echo "Failures:"
  printf '  %s\n' "${failures[@]}"
fi
echo "Logs and screenshots: $results"
[ -n "${X86_UNAVAILABLE:-}" ] && echo "windows-x86: the shipped 32-bit program and its tests cannot run here: $X86_UNAVAILABLE"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
