#!/usr/bin/env bash
# ensure-packages.sh [--list] [GROUP...]: make sure the Debian packages of the named groups
# of tools/packages.txt (all groups when none is named) are installed.
# When all are there it does nothing. When some are missing it installs them if run as
# root (apt-get update once, then one apt-get install), otherwise it prints the apt-get
# line to type (with sudo where there is one, else to be run as root) and fails. --list prints the packages of the groups and installs nothing.
set -euo pipefail

list=$(dirname "$0")/packages.txt
print_only=false
if [ "${1:-}" = --list ]; then print_only=true; shift; fi

# The packages of the groups asked for, each once, in the list's order.
wanted=$(awk -v groups=" $* " '
  /^[[:space:]]*(#|$)/ { next }
  /^\[/ { group = $0; gsub(/[][[:space:]]/, "", group); known[group] = 1; next }
  (groups == "  " || index(groups, " " group " ")) && !seen[$1]++ { print $1 }
  END {
    n = split(groups, asked, " ")
    for (i = 1; i <= n; i++)
      if (!(asked[i] in known)) { print "ensure-packages: no group " asked[i] > "/dev/stderr"; exit 2 }
  }' "$list")

if $print_only; then
  echo $wanted
  exit 0
fi

# Installed means dpkg's status field says so; unknown names are simply not installed.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' $wanted 2>/dev/null \
  | awk 'substr($1, 2, 1) == "i" { print $2 }' || true)
missing=$(comm -23 <(tr ' ' '\n' <<<"$wanted" | sort -u) <(sort -u <<<"$installed") | tr '\n' ' ')
missing=${missing% }
[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "These Debian packages are missing: $missing" >&2
  if command -v sudo >/dev/null; then
    echo "Install them with:" >&2
    echo "  sudo apt-get install --no-install-recommends $missing" >&2
  else
    echo "Install them as root with:" >&2
    echo "  apt-get install --no-install-recommends $missing" >&2
  fi
  exit 1
fi
echo "Installing the missing Debian packages: $missing"
export DEBIAN_FRONTEND=noninteractive
# Another apt run may hold the lock for a while; wait for it rather than fail.
apt-get -o DPkg::Lock::Timeout=600 update -q
apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $missing
