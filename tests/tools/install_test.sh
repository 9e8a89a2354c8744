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

# Each screenshot the metadata names is a file of desktop/screenshots/ of the size it gives.
screenshots_match() {
  local width height name found=0
  while read -r width height name; do
    [ "$(identify -format %wx%h "$source_dir/desktop/screenshots/$name")" = "${width}x$height" ] || return 1
    found=$((found + 1))
  done < <(sed -nE 's|.*<image [^>]*width="([0-9]+)" height="([0-9]+)">[^<]*/([^/<]+)</image>.*|\1 \2 \3|p' "$1")
  [ $found -eq 2 ]
}

# Started as a desktop starts it, with no terminal (standard input and output are none, no
# TERM) and a picture for %F, the entry's command opens the window titled with its name.
opens_from_desktop_entry() {
  local command
  command=$(sed -n 's/^Exec=//p' "$destdir$prefix/share/applications/velmo.desktop")
  command=${command/\%F/$destdir$prefix/share/doc/velmo/examples/SUNSET.GIF}
  PATH=$destdir$prefix/bin:$PATH timeout 60 xvfb-run -a bash -c '
    setsid env -u TERM -u COLORTERM '"$command"' </dev/null >/dev/null 2>&1 &
    for _ in $(seq 100); do xdotool search --name SUNSET >/dev/null && found=1 && break; sleep 0.1; done
    kill -TERM $!
    wait $!
    [ "${found:-}" = 1 ]'
}

make_here install >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
installed=$(cd "$destdir" && find . -type f | sed 's/^\.//' | sort)
check "install puts the program, its module, the manual page, the samples and the desktop's files" \
  [ "$installed" = "$(installed_files $prefix)" ]
check "the installed manual page names the installed paths" grep -q "^\.I $prefix/share/doc/velmo/examples/" "$destdir$prefix/share/man/man1/velmo.1"
for file in "$destdir$prefix"/share/icons/hicolor/*x*/apps/velmo.png; do
  size=${file%/apps/*}; size=${size##*/}
  check "the $size icon is $size pixels" [ "$(identify -format %wx%h "$file")" = "$size" ]
done
if command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null; then
  check "the desktop entry is valid" [ -z "$(desktop-file-validate "$destdir$prefix/share/applications/velmo.desktop" 2>&1)" ]
  check "the AppStream metadata is valid" bash -c 'appstreamcli validate --no-net "$1" >/dev/null' _ \
    "$destdir$prefix/share/metainfo/org.velmo.Velmo.metainfo.xml"
  check "its two screenshots are the tree's, of the sizes it gives" \
    screenshots_match "$destdir$prefix/share/metainfo/org.velmo.Velmo.metainfo.xml"
elif [ "${CI:-}" = true ]; then
  check "desktop-file-validate and appstreamcli are installed (CI)" false
else
  echo "skipped: the desktop entry and AppStream checks need desktop-file-utils and appstream"
fi

# The same picture from the installed program and from the built one, snapshot for snapshot.
show() {
  mkdir -p "$work/$2"
  (cd "$destdir$prefix/share/doc/velmo/examples" && "$1" --display=none --snapshot="$work/$2" SUNSET.GIF >/dev/null)
}
show "$destdir$prefix/bin/velmo" installed && show "$build/velmo" built
check "the installed program shows the sample" [ -s "$work/installed/0001.png" ]
check "as the built program does" cmp -s "$work/installed/0001.png" "$work/built/0001.png"

check "the installed program loads its displays module" loads_displays "$destdir$prefix/bin/velmo"
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  check "the desktop entry's command opens the window" opens_from_desktop_entry
elif [ "${CI:-}" = true ]; then
  check "xvfb-run and xdotool are installed (CI)" false
else
  echo "skipped: the desktop entry's start needs xvfb and xdotool"
fi

make_here uninstall >/dev/null
check "uninstall leaves no file" [ -z "$(find "$destdir" -type f)" ]
check "nor the directories of its own" [ ! -e "$destdir$prefix/lib/velmo" -a ! -e "$destdir$prefix/share/doc/velmo" ]

finish
