# Sourced by the test and run scripts: a display and a Wine prefix of our own.
# Needs $root (the checkout) set by the caller.

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: nothing here needs them and they would prompt.
export WINEDLLOVERRIDES="mscoree,mshtml="
# 32-bit Wine runs under qemu-user here; a 2 GB (+16 MB) guest space starts a process in seconds
# instead of the better part of a minute for the default 4 GB, and smaller ones fail.
# Even wineboot of a 64-bit prefix starts 32-bit helpers once wine32 is installed.
export QEMU_RESERVED_VA=${QEMU_RESERVED_VA:-0x81000000}

# Starts Xvfb on the first free display number unless $DISPLAY already answers
# (or $1 = fresh forces a new one). Sets DISPLAY and XVFB_PID.
start_display() {
  XVFB_PID=
  if [ "${1:-}" != fresh ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=:$n
  local i
  for i in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on $DISPLAY" >&2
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
