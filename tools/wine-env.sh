# Sourced by the test and run scripts: a display and a Wine prefix of our own.
# Needs $root (the checkout) set by the caller.

WINE=/usr/lib/wine/wine64
# 32-bit programs (the shipped x86 build) run with the 32-bit loader; a 64-bit prefix runs them
# through its WoW64 side.
WINE32=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: nothing here needs them and they would prompt.
export WINEDLLOVERRIDES="mscoree,mshtml="
# 32-bit Wine runs under qemu-user here, where the emulator's bookkeeping of the guest address
# space that Wine reserves is most of a process start. A small console program, start to exit,
# measured on this machine among other work: with the emulator's default about a minute (and it
# failed), 4 GB 90 s, 3 GB 50 to 65 s, 2.5 GB 27 to 44 s, 2 GB + 128 MB 10 s, + 32 to 64 MB 4 to
# 10 s, + 4 to 16 MB 3 to 4.5 s alike, + 2 MB or less fails (Wine cannot map what it needs at the
# top of the 2 GB). 2 GB + 16 MB keeps a margin to that edge at no measurable cost; Wine then warns
# that memory above 2 GB is out of reach, which none of these programs needs. Even wineboot of a
# 64-bit prefix starts 32-bit helpers once wine32 is installed, so this holds for every Wine call.
export QEMU_RESERVED_VA=${QEMU_RESERVED_VA:-0x81000000}

# Whether this machine runs 32-bit x86 programs, natively or through the emulator registered with
# binfmt_misc (tools/install.sh). Sets X86_EMULATED (1 under the emulator) and, when they cannot
# run, X86_UNAVAILABLE to the reason, and returns 1.
x86_support() {
  X86_EMULATED=
  X86_UNAVAILABLE=
  local entry=/proc/sys/fs/binfmt_misc/qemu-i386
  if [ ! -x "$WINE32" ]; then
    X86_UNAVAILABLE="32-bit Wine ($WINE32, package wine32:i386) is not installed"
  elif ! timeout 60 "$WINE32" --version >/dev/null 2>&1; then
    if [ ! -e /proc/sys/fs/binfmt_misc/status ]; then
      X86_UNAVAILABLE="this kernel runs no 32-bit code and binfmt_misc is not mounted for the emulator"
    elif [ ! -e "$entry" ]; then
      X86_UNAVAILABLE="this kernel runs no 32-bit code and no emulator is registered for it in binfmt_misc"
    else
      X86_UNAVAILABLE="32-bit programs do not start through the emulator registered in binfmt_misc"
    fi
  elif [ -e "$entry" ] && head -n 1 "$entry" | grep -qx enabled; then
    X86_EMULATED=1
  fi
  [ -z "$X86_UNAVAILABLE" ]
}

# Under the emulator, 32-bit Wine needs tools/wine32-tls.c (it says why) preloaded; built here
# once into build/wine32-tls/, with an empty twin for the 64-bit processes, which $LIB picks.
# Call after x86_support, in the shell that then starts Wine (not for native test programs:
# a preloaded library upsets AddressSanitizer). Returns 1 when the library cannot be built.
use_x86_emulation_fixes() {
  [ -n "${X86_EMULATED:-}" ] || return 0
  local out=$root/build/wine32-tls src=$root/tools/wine32-tls.c
  if [ ! -e "$out/lib/i386-linux-gnu/librelay_tls.so" ] || [ "$src" -nt "$out/lib/i386-linux-gnu/librelay_tls.so" ]; then
    mkdir -p "$out/lib/i386-linux-gnu" "$out/lib/x86_64-linux-gnu"
    gcc -m32 -O2 -fPIC -fno-stack-protector -shared -nostdlib -o "$out/lib/i386-linux-gnu/librelay_tls.so" "$src" &&
      gcc -O2 -fPIC -shared -nostdlib -o "$out/lib/x86_64-linux-gnu/librelay_tls.so" -x c /dev/null || return 1
  fi
  export LD_PRELOAD="$out/\$LIB/librelay_tls.so"
}

# Starts Xvfb on the first free display number unless $DISPLAY already answers
# (or $1 = fresh forces a new one). Sets DISPLAY and XVFB_PID. A number that another Xvfb took
# at the same moment makes ours exit: then the next one is tried.
start_display() {
  XVFB_PID=
  if [ "${1:-}" != fresh ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n=90 i
  while [ $n -lt 190 ]; do
    while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=:$n
    for i in $(seq 1 100); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      xdpyinfo >/dev/null 2>&1 && kill -0 "$XVFB_PID" 2>/dev/null && return 0
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
    n=$((n + 1))
  done
  XVFB_PID=
  echo "Xvfb did not start" >&2
  return 1
}

stop_display() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# A fresh prefix at $1 with Wine's virtual desktop for every program, so that
# activation and focus do not depend on a window manager.
make_prefix() {
  export WINEPREFIX=$1
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$WINE" wineboot -i >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  "$WINESERVER" -w
}

stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k 2>/dev/null
  true
}

# Starts the fake controller: $1 device port (0: any free one), $2 log file.
# Sets FAKE_PID, FAKE_CONTROLLER_PORT and FAKE_CONTROLLER_CONTROL (the port tests script it on).
start_fake_controller() {
  local ready
  ready=$(mktemp)
  "$root/build/native/bin/fake_controller" --port "$1" --control 0 --log "$2" --ready "$ready" &
  FAKE_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ -s "$ready" ] && grep -q '^control ' "$ready"; then
      FAKE_CONTROLLER_PORT=$(awk '$1 == "device" {print $2}' "$ready")
      FAKE_CONTROLLER_CONTROL=$(awk '$1 == "control" {print $2}' "$ready")
      export FAKE_CONTROLLER_PORT FAKE_CONTROLLER_CONTROL
      rm -f "$ready"
      return 0
    fi
    kill -0 "$FAKE_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$ready"
  echo "the fake controller did not start" >&2
  return 1
}

stop_fake_controller() {
  [ -n "${FAKE_PID:-}" ] && kill "$FAKE_PID" 2>/dev/null && wait "$FAKE_PID" 2>/dev/null
  FAKE_PID=
  true
}
