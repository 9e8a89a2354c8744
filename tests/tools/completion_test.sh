#!/usr/bin/env bash
# The bash completion of desktop/: host options and their values as the program being
# completed lists them, its video modes after -v, GIF files and directories; an option the
# program gains completes with no change to the script.
set -euo pipefail
source "$(dirname "$0")/check.sh"
velmo=${VELMO_BUILD_DIR:?the build tree whose program is completed}/velmo

helpers=/usr/share/bash-completion/bash_completion
if [ ! -r $helpers ]; then
  [ "${CI:-}" = true ] && { echo "FAILED: bash-completion is not installed (CI)"; exit 1; }
  echo "skipped: the completion needs bash-completion's helpers ($helpers)"
  exit 0
fi
source $helpers
source "$source_dir/desktop/bash-completion/completions/velmo"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics/sub" "$work/pics/shots"
touch "$work/pics/a.gif" "$work/pics/B.GIF" "$work/pics/notes.txt"

# completions LINE: the sorted COMPREPLY for the cursor at the end of LINE, its words split
# as readline splits them (at blanks, and around = and :).
completions() {
  local line=$1
  read -ra COMP_WORDS <<<"$(sed -E 's/([=:])/ \1 /g' <<<"$line")"
  [[ $line == *[\ =:] ]] && COMP_WORDS+=('')
  COMP_LINE=$line COMP_POINT=${#line} COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _velmo "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' '
}

p=$work/pics
while IFS='|' read -r line expected; do
  check "'$line' completes to '$expected'" [ "$(completions "$velmo $line")" = "$expected" ]
done <<TABLE
--disp|--display=
--display=|auto none terminal window
--display=w|window
--adapter=tseng|tseng tseng4
--adapter=c|chipstech cirrus
--vram=|1024 256 512
--graphics=s|sixel
--mute --sm|--smooth
--snapshot=$p/s|$p/shots $p/sub
--mount=C:$p/s|$p/shots $p/sub
$p/|$p/B.GIF $p/a.gif $p/shots $p/sub
-m $p/a|$p/a.gif
-v |aheada aheadb ativga chipstech ega everex oaktech paradise svga trident tseng tseng4 vga vga16 vga256 vga256x video7
-m -v vga2|vga256 vga256x
-v tseng $p/a|$p/a.gif
--nosuch=|
TABLE

offered=" $(completions "$velmo --") "
missing=$("$velmo" --help | grep -oE '^ +--[a-z-]+=?' | tr -d ' ' | while read -r option; do
  [[ $offered == *" $option "* ]] || echo "$option"; done)
check "'--' offers every option row of --help (missing: ${missing:-none})" [ -z "$missing" ]

# A program whose --help has gained options: they complete at once, with their values.
cat >"$work/velmo" <<FAKE
#!/usr/bin/env bash
[ "\$1" = --help ] && { "$velmo" --help; printf '%s\n' '  --thumbs-dir=DIR         a directory' \
  '  -w N, --workers=N         workers' '  --order=name|size|date   the order'; exit 0; }
exec "$velmo" "\$@"
FAKE
chmod +x "$work/velmo"
while IFS='|' read -r line expected; do
  check "an added option: '$line' completes to '$expected'" [ "$(completions "$work/velmo $line")" = "$expected" ]
done <<TABLE
--thu|--thumbs-dir=
--thumbs-dir=$p/s|$p/shots $p/sub
--wor|--workers=
--order=|date name size
--display=t|terminal
TABLE

finish
