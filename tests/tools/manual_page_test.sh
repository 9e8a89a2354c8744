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


# The page keeps up with the program: every host option and display that --help lists is
# described, and the page's version is the one --version shows.
velmo=${VELMO_BUILD_DIR:?the build tree whose program the page describes}/velmo
help=$("$velmo" --help)
for option in $(grep -oE '^  --[a-z-]+' <<<"$help"); do
  name=${option#--}
  name=${name//-/\\\\-}  # an inner "-" is "\-" in the page
  check "the page describes $option" grep -qE "^\.BI? \\\\-\\\\-${name}([= ]|$)" "$page"
done
for display in $(sed -n '/^Displays:/,/^$/p' <<<"$help" | grep -oE '^  [a-z]+'); do
  check "the page describes the display $display" grep -qx "\.B $display" "$page"
done
version=$("$velmo" --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -1)
check "the page is of version $version" grep -qE "^\.TH VELMO 1 [0-9-]+ \"Velmo $version\"" "$page"

finish
