#!/usr/bin/env bash
# The README and the manual page list the boards and chipsets the program knows, in the
# program's order: the boards as an unknown --adapter lists them, the chipsets the user may
# name as the fatal message of a bad VELMO lists them (both built from the tables).
set -euo pipefail
source "$(dirname "$0")/check.sh"
velmo=${VELMO_BUILD_DIR:?the build tree whose program the documents describe}/velmo
page=$source_dir/doc/velmo.1
readme=$source_dir/README.md

words() { grep -oE '[a-z0-9]+' | paste -sd' '; }

boards=$("$velmo" --adapter=none 2>&1 | sed 's/.*; one of //' | words || true)
chipsets=$(VELMO=none "$velmo" --display=none 2>&1 | sed -n '/^Allowable/,$p' | sed '1s/.*svga,//' | words || true)
check "the program lists its boards" [ -n "$boards" ]
check "the program lists its chipsets" [ -n "$chipsets" ]

# The names in the manual page from a line to the end of its paragraph.
page_names() { sed -nE "/$1/,/^\.(TP|PP|RE)/p" "$page" | grep -E '^\.BR? ' | sed -E 's/^\.BR? ([a-z0-9]+).*/\1/' | paste -sd' '; }

readme_boards=$(grep -E '^\| `--adapter=NAME`' "$readme" | grep -oE '`[a-z0-9]+`' | tr -d '`' | paste -sd' ')
check "the README's --adapter row names the boards: $boards" [ "$readme_boards" = "$boards" ]
page_boards=$(page_names '^\.BI \\-\\-adapter= NAME')
check "the manual page's --adapter item names the boards" [ "$page_boards" = "$boards" ]
page_chipsets=$(page_names "^A super\\\\-VGA board's name")
check "the manual page names the chipsets -v takes: $chipsets" [ "$page_chipsets" = "$chipsets" ]

finish
