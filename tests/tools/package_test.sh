#!/usr/bin/env bash
# make deb: without its build-dependencies it names them and builds nothing; with them it
# builds the Debian package clean of lintian's errors and warnings, whose files install
# into a throwaway root, show a sample as the build tree's program does, and purge away.
set -euo pipefail
source "$(dirname "$0")/check.sh"
build=${VELMO_BUILD_DIR:?the build tree whose export the installed program is compared with}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_deb() { env -u MAKEFLAGS -u MAKELEVEL make -s -C "$source_dir" DEB_BUILD="$work/deb" JOBS=4 "$@" deb; }

# A user's machine without debhelper and lintian: dpkg-query knows all the other packages.
mkdir "$work/fake"
printf '#!/bin/sh\necho 1000\n' >"$work/fake/id"
cat >"$work/fake/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
shift 2
for name; do [[ $name == debhelper || $name == lintian ]] || echo "ii $name"; done
FAKE
chmod +x "$work/fake"/*
set +e
output=$(PATH=$work/fake:$PATH make_deb 2>&1)
status=$?
set -e
check "without its build-dependencies make deb fails" [ $status -ne 0 ]
check "naming the missing ones" grep -qx "These Debian packages are missing: debhelper lintian" <<<"$output"
check "and builds nothing" [ ! -e "$work/deb" ]

# The build-dependencies the package declares are the ones make deb checks.
declared=$(sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/d;p}' "$source_dir/debian/control" |
  tr ',' '\n' | awk 'NF && $1 != "debhelper-compat" { print $1 }')
checked=" $("$source_dir/tools/ensure-packages.sh" --list build deb) "
unchecked=$(for package in $declared; do [[ $checked == *" $package "* ]] || echo "$package"; done)
check "tools/packages.txt's build and deb groups hold the Build-Depends (missing: ${unchecked:-none})" [ -z "$unchecked" ]

if ! command -v dh >/dev/null || ! command -v lintian >/dev/null; then
  [ "${CI:-}" = true ] && { check "debhelper and lintian are installed (CI)" false; finish; exit; }
  echo "skipped: the package build needs debhelper and lintian"
  finish
  exit
fi

touch "$work/started"
make_deb >"$work/make-deb.log" 2>&1 || { cat "$work/make-deb.log"; exit 1; }
deb=$work/deb/velmo_2.1-1_amd64.deb
check "make deb builds the package" [ -s "$deb" ]
check "and its debug symbols" [ -s "$work/deb/velmo-dbgsym_2.1-1_amd64.deb" ]
check "lintian finds no error or warning in the package or its source" \
  [ -z "$(grep -E '^[EW]:' "$work/deb/lintian.log")" ]
changed=$(cd "$source_dir" && find . -newer "$work/started" ! -path './.git*' ! -path './build*' ! -path './node_modules*')
check "the source tree stays clean (changed: ${changed:-nothing})" [ -z "$changed" ]

packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort)
expected=$( (installed_files /usr | sed 's|/velmo\.1$|/velmo.1.gz|'
  printf '%s\n' /usr/share/doc/velmo/copyright /usr/share/doc/velmo/changelog.Debian.gz /usr/share/lintian/overrides/velmo) | sort)
check "the package holds the installed files, the manual page compressed, its copyright and overrides" [ "$packaged" = "$expected" ]
depends=" $(dpkg-deb -f "$deb" Depends | tr -d ',') "
for library in libgif7 libdeflate0 libstdc++6; do
  check "the package depends on the system's $library" grep -qF " $library " <<<"$depends"
done

# Debian's build flags reached the compiler and the linker: bind-now and PIE, and the
# fortified string and memory functions.
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
# prints PATTERN COMMAND...: the output of COMMAND has PATTERN (read whole, so that the
# command never meets a closed pipe).
prints() { "${@:2}" | grep -- "$1" >/dev/null; }
for binary in usr/bin/velmo usr/lib/velmo/velmo-displays.so; do
  check "$binary is linked with bind-now" prints 'FLAGS.*BIND_NOW' readelf -d "$unpacked/$binary"
done
check "the program is position-independent" prints 'FLAGS_1.*PIE' readelf -d "$unpacked/usr/bin/velmo"
check "and calls the fortified functions" prints '_chk@' nm -D "$unpacked/usr/bin/velmo"

# A root of its own with an empty package database: install, run, purge.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
in_root() { dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --force-script-chrootless "$@" >>"$work/dpkg.log" 2>&1; }
check "the package installs into the throwaway root" in_root --install "$deb"
check "dpkg knows it installed" prints 'install ok installed' dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' velmo
velmo=$root/usr/bin/velmo
(cd "$work" && "$velmo" --export=installed.png "$root/usr/share/doc/velmo/examples/SUNSET.GIF" &&
  "$build/velmo" --export=built.png "$source_dir/samples/SUNSET.GIF")
check "the installed program exports an installed example as the build tree's program does" cmp -s "$work/installed.png" "$work/built.png"
check "the installed program loads its displays module" loads_displays "$velmo"
check "the package purges" in_root --purge velmo
left=$(cd "$root" && find . -mindepth 1 ! -path './var/lib/dpkg*' ! -path ./var/lib ! -path ./var)
check "leaving nothing (left: ${left:-nothing})" [ -z "$left" ]

finish
