#!/usr/bin/env bash
# The program's entry, its fatal end, its directories and the open picture file lie on no
# circle of includes among the program's folders: a file there reaches, through the
# headers it and its source include, nothing that leads back to it. Units are a source
# and its header together.
set -euo pipefail
source "$(dirname "$0")/check.sh"

src="$source_dir/src"
folders='frame|shell|gif|colour|video'

# The units a unit includes: "folder/name" for every program header its files name.
includes() {
  local unit=$1 file
  for file in "$src/$unit.cpp" "$src/$unit.h"; do
    [ -f "$file" ] || continue
    sed -nE "s@^#include \"(($folders)/[A-Za-z0-9_]+)\\.h\".*@\\1@p" "$file"
  done | grep -vx "$unit" | sort -u
}

# True when unit can reach itself.
on_circle() {
  local start=$1 unit next
  local -A seen=()
  local queue=("$start")
  while [ ${#queue[@]} -gt 0 ]; do
    unit=${queue[0]}
    queue=("${queue[@]:1}")
    for next in $(includes "$unit"); do
      [ "$next" = "$start" ] && { echo "$start is included back through $unit"; return 0; }
      [ -n "${seen[$next]:-}" ] && continue
      seen[$next]=1
      queue+=("$next")
    done
  done
  return 1
}
off_circle() { [ -f "$src/$1.cpp" ] && ! on_circle "$1"; }

for unit in frame/program frame/fatal frame/directory shell/picture_file; do
  check "$unit is on no include circle" off_circle "$unit"
done

# The search itself, on a small tree with one circle.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/frame" "$fixture/shell"
printf '#include "shell/b.h"\n' > "$fixture/frame/a.cpp"
printf '#include "frame/a.h"\n' > "$fixture/shell/b.cpp"
printf '#include "shell/b.h"\n' > "$fixture/frame/c.cpp"
src=$fixture
check "finds a circle of two units" on_circle frame/a
check "a unit outside the circle is on none" off_circle frame/c

finish
