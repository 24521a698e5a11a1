#!/usr/bin/env bash
# Runs every test of the builds made by tools/build.sh and ends with one summary line:
# native tests directly, Windows x64 tests under Wine64 (own display, fresh prefix),
# and checks on the x86 programs, which this host cannot run.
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

run_gtest() {
  local name=$1 exe=$2
  shift 2
  local log=$results/$name.log xml=$results/$name.xml rc
  echo "== $name"
  if ! start_fake_controller 0 "$results/$name.controller.log"; then
    count_gtest "$name" 1 /nonexistent
    return
  fi
  timeout 1200 "$@" "$exe" --gtest_output="xml:${XML_PREFIX:-}$xml" >"$log" 2>&1
  rc=$?
  stop_fake_controller
  grep -E '^\[  (FAILED|PASSED)  \]|Failure$' "$log" | head -n 20
  count_gtest "$name" "$rc" "$xml"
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

# Windows x64 under Wine64.
bin64=$root/build/windows-x64/bin
if ls "$bin64"/*_tests.exe >/dev/null 2>&1; then
  start_display fresh
  make_prefix "$root/build/windows-x64/wineprefix"
  export RELAY_BIN_DIR="Z:$bin64"
  export RELAY_SCREENSHOT_DIR="Z:$results/screenshots"
  for exe in "$bin64"/*_tests.exe; do
    name=windows-x64.$(basename "$exe" .exe)
    XML_PREFIX=Z: run_gtest "$name" "Z:$exe" "$WINE"
  done
  stop_wine
  stop_display
  for bmp in "$results"/screenshots/*.bmp; do
    [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
fi

# Windows x86: every program must be a PE32 image importing only Windows' own DLLs.
allowed='^(kernel32|user32|gdi32|comctl32|wsock32|msvcrt|advapi32|shell32|ole32|uxtheme|comdlg32)\.dll$'
check_pe32() {
  file -b "$1" | grep -q '^PE32 executable' || { echo "not a PE32 image: $(file -b "$1")"; return 1; }
  local dll bad=0
  for dll in $(i686-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ {print tolower($3)}'); do
    echo "$dll" | grep -Eq "$allowed" || { echo "imports $dll"; bad=1; }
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
echo "$passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
