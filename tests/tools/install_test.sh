#!/usr/bin/env bash
# make install into a DESTDIR: the installed program shows a sample as the built one does
# and finds its displays module; make uninstall takes away every file it put there.
set -euo pipefail
source "$(dirname "$0")/check.sh"
build=${VELMO_BUILD_DIR:?the build tree whose program is installed}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
destdir=$work/root prefix=/opt/velmo
# The program is built already: install takes it as it is (-o velmo), from this tree.
make_here() { env -u MAKEFLAGS -u MAKELEVEL make -s -C "$source_dir" -o velmo BUILD="$build" DESTDIR="$destdir" PREFIX="$prefix" "$@"; }

make_here install >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
installed=$(cd "$destdir" && find . -type f | sort)
expected=$(printf '%s\n' ./opt/velmo/bin/velmo ./opt/velmo/lib/velmo/velmo-displays.so ./opt/velmo/share/man/man1/velmo.1 \
  $(cd "$source_dir/samples" && printf './opt/velmo/share/velmo/samples/%s\n' *.GIF) | sort)
check "install puts the program, its module, the manual page and the samples" [ "$installed" = "$expected" ]
check "the installed manual page names the installed paths" grep -q "^\.I $prefix/share/velmo/samples/" "$destdir$prefix/share/man/man1/velmo.1"

# The same picture from the installed program and from the built one, snapshot for snapshot.
show() {
  mkdir -p "$work/$2"
  (cd "$destdir$prefix/share/velmo/samples" && "$1" --display=none --snapshot="$work/$2" SUNSET.GIF >/dev/null)
}
show "$destdir$prefix/bin/velmo" installed && show "$build/velmo" built
check "the installed program shows the sample" [ -s "$work/installed/0001.png" ]
check "as the built program does" cmp -s "$work/installed/0001.png" "$work/built/0001.png"

# Under SDL's dummy video driver the window opens without a desktop; an interrupt is then
# Ctrl-Break (status 130). A program that cannot load the module fails at once instead.
set +e
SDL_VIDEODRIVER=dummy timeout --preserve-status -s INT 2 "$destdir$prefix/bin/velmo" --display=window --mute \
  >/dev/null 2>"$work/window.err"
status=$?
set -e
check "the installed program loads its displays module (status $status: $(head -c 200 "$work/window.err"))" [ $status -eq 130 ]

make_here uninstall >/dev/null
check "uninstall leaves no file" [ -z "$(find "$destdir" -type f)" ]
check "nor the directories of its own" [ ! -e "$destdir$prefix/lib/velmo" -a ! -e "$destdir$prefix/share/velmo" ]

finish
