#!/usr/bin/env bash
# Installs, with apt, exactly the packages this project needs that are missing.
# Quick when everything is already there: it asks dpkg first and touches apt only for the gap.
# Then makes 32-bit x86 programs runnable through the emulator where the kernel cannot run them
# (see x86_emulation below).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  googletest libgtest-dev
  wine64 fonts-wine
  xvfb x11-utils imagemagick xdotool
  file
  qemu-user-static wine32:i386
)
if [ "${WITH_FUZZ:-1}" = 1 ]; then packages+=(clang libclang-rt-14-dev); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ "$(id -u)" != 0 ]; then sudo=sudo; else sudo=; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx i386; then $sudo dpkg --add-architecture i386; fi
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# 32-bit x86 programs (Wine's 32-bit loader is one): where the kernel cannot run them, as on this
# host, the emulator is registered for them; Debian registers it only on hosts that are not x86.
# F (fix binary) opens the emulator at registration, so it works inside other mount namespaces
# too. Where the kernel refuses (no binfmt_misc, no privilege), nothing changes and
# tools/run-tests.sh says that the x86 programs cannot run.
x86_emulation() {
  local dir=/proc/sys/fs/binfmt_misc
  /usr/lib/wine/wine --version >/dev/null 2>&1 && return 0
  [ -e "$dir/qemu-i386" ] && return 0
  if [ ! -e "$dir/register" ]; then
    $sudo mount -t binfmt_misc binfmt_misc "$dir" 2>/dev/null || return 0
  fi
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
    $sudo tee "$dir/register" >/dev/null 2>&1 || true
}
x86_emulation
