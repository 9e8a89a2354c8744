# shellcheck shell=bash
# Shared by the script tests: check NAME COMMAND... counts a failure when COMMAND fails;
# finish ends with the count. VELMO_SOURCE_DIR is the source tree (ctest sets it).
source_dir=${VELMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
failures=0
check() {
  local name=$1; shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
finish() {
  [ $failures -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
  [ $failures -eq 0 ]
}

# The files make install puts under PREFIX, one a line, sorted: the program, its displays
# module, the manual page, the samples as examples and the desktop's files.
installed_files() {
  local prefix=$1 sample
  {
    printf '%s\n' "$prefix/bin/velmo" "$prefix/lib/velmo/velmo-displays.so" "$prefix/share/man/man1/velmo.1" \
      "$prefix/share/applications/velmo.desktop" "$prefix/share/metainfo/org.velmo.Velmo.metainfo.xml" \
      "$prefix/share/bash-completion/completions/velmo" "$prefix/share/icons/hicolor/scalable/apps/velmo.svg" \
      "$prefix"/share/icons/hicolor/{48x48,128x128,256x256}/apps/velmo.png
    for sample in "$source_dir"/samples/*.GIF; do echo "$prefix/share/doc/velmo/examples/${sample##*/}"; done
  } | sort
}

# loads_displays PROGRAM: the program opens a window under SDL's dummy video driver, which
# needs no desktop, and is then ended by an interrupt (Ctrl-Break, status 130); one that
# cannot load its displays module fails at once instead.
loads_displays() {
  local status
  set +e
  SDL_VIDEODRIVER=dummy timeout --preserve-status -s INT 2 "$1" --display=window --mute >/dev/null 2>"$work/window.err"
  status=$?
  set -e
  [ $status -eq 130 ] || { echo "status $status: $(head -c 200 "$work/window.err")"; return 1; }
}
