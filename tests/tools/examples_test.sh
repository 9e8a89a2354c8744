#!/usr/bin/env bash
# The example commands of the README and of the manual page run as written and end well.
#
# Which lines are examples:
# - README.md: every line indented by four blanks or more whose text starts with
#   "build/velmo ", except the synopsis (the line with "["). They run from the
#   repository root.
# - doc/velmo.1: every line between .EX and .EE in the EXAMPLES section. They are for the
#   installed program and run in a copy of the sample pictures, as the page says, with
#   the built program as velmo.
# Each runs by bash in a scratch copy of its place (the build tree as build/, a copy of
# the samples as samples/), so that what it writes stays out of the tree. An example
# that would show a screen (neither --display=none nor an export) runs headless, with
# --display=none added at its end (the last --display counts); the program's key reads
# then get Esc. Each must end with status 0, write nothing on standard error (but the
# summary of a batch export that exported everything), and show no message of the
# program in the snapshots it keeps.
set -euo pipefail
source "$(dirname "$0")/check.sh"
build=${VELMO_BUILD_DIR:?the build tree whose program the examples run}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$build/velmo" "$work/bin/velmo"

readme_examples() {
  grep -E '^ {4,}build/velmo ' "$source_dir/README.md" | grep -v '\[' | sed -E -e 's/^ +//' -e 's/ {2,}#.*$//'
}

manual_examples() {
  sed -n '/^\.SH EXAMPLES/,/^\.SH [A-Z]/p' "$source_dir/doc/velmo.1" | sed -n '/^\.EX/,/^\.EE/p' |
    grep -vE '^\.(EX|EE)' | sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g"
}

# example PLACE LINE: runs LINE in a fresh copy of PLACE (root or samples).
example() {
  local place=$1 line=$2 status
  case "$line" in
    *--display=none* | *--export*) ;;
    *) line="$line --display=none" ;;
  esac
  rm -rf "$work/run"
  mkdir "$work/run"
  cp -r "$source_dir/samples" "$work/run/samples"
  ln -s "$build" "$work/run/build"
  local directory=$work/run
  [ "$place" = samples ] && directory=$work/run/samples
  set +e
  (cd "$directory" && PATH="$work/bin:$PATH" bash -c "$line" >"$work/out" 2>"$work/err" </dev/null)
  status=$?
  set -e
  # A batch export ends with its summary line, which says every picture was exported.
  if [ $status -ne 0 ] || grep -vqE '^velmo: ([0-9]+) of \1 exported, 0 failed' "$work/err"; then
    echo "status $status: $(head -c 300 "$work/err")"
    return 1
  fi
  # A command typed into the shell that fails shows its message only on the screen: the
  # message row (the 24th) of every text snapshot must be blank.
  local shots snapshot
  shots=$(grep -oE -- '--snapshot=[^ ]+' <<<"$line" | head -1 | cut -d= -f2)
  [ -z "$shots" ] && return 0
  for snapshot in "$directory/$shots"/*.txt; do
    [ -e "$snapshot" ] || continue
    if [ -n "$(sed -n 24p "$snapshot" | tr -d ' ')" ]; then
      echo "${snapshot##*/} says:$(sed -n 24p "$snapshot" | tr -s ' ')"
      return 1
    fi
  done
}

# run_all SOURCE PLACE: runs every example line read from standard input.
run_all() {
  local source=$1 place=$2 line count=0
  while IFS= read -r line; do
    check "$source: $line" example "$place" "$line"
    count=$((count + 1))
  done
  check "the $source has examples ($count)" [ "$count" -gt 0 ]
}

run_all README root < <(readme_examples)
run_all "manual page" samples < <(manual_examples)

finish
