#!/usr/bin/env bash
# The manual page renders without a warning, as groff and man read it.
set -euo pipefail
source "$(dirname "$0")/check.sh"
page=$source_dir/doc/velmo.1

check "groff -ww finds nothing to warn of" [ -z "$(groff -ww -z -man "$page" 2>&1)" ]
for width in 60 80 132; do
  check "man -l at $width columns warns of nothing" \
    [ -z "$(MANWIDTH=$width man --warnings=all -l -P cat "$page" 2>&1 >/dev/null)" ]
done
check "man -l renders the page" grep -q "^EXIT STATUS" <(MANWIDTH=80 man -l -P cat "$page" 2>/dev/null)

finish
