#!/bin/bash
# Times the optimised editor against the other editors installed here (Geany
# and Kate when present), side by side under one Xvfb on the cores this
# script is given, and prints the table with the editor's ratios to the best
# of them. Run it pinned, for example:
#
#   taskset -c 2,3 bench/peers/compare.sh [--runs 5] [--runs-50mb 3] [--only page-1,restore]
#   taskset -c 2,3 bench/peers/compare.sh --f6   (F6 and Validate All on real pages against
#                                                tidy -q -e, and the worker's peak memory)
#   taskset -c 2,3 bench/peers/compare.sh --wrap [--only docs-5,docs-20]   (the editor, word wrap on against off)
#
# Build the editor first (make release). Missing peers are installed when
# this runs as root, and skipped otherwise. ZOV_EDITOR names another editor
# program to time; ZOV_PEERS_WORK the folder for the pages and profiles
# (default: zov-peers in the temporary folder). --help lists the options.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
editor=${ZOV_EDITOR:-$top/build-release/bin/zoveditor}
work=${ZOV_PEERS_WORK:-${TMPDIR:-/tmp}/zov-peers}

if [[ ! -x $editor ]]; then
    echo "No editor at $editor: run 'make release' first." >&2
    exit 1
fi

missing=()
for tool in Xvfb:xvfb geany:geany kate:kate xdotool:xdotool tidy:tidy /usr/bin/time:time; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if (( ${#missing[@]} )) && [[ $(id -u) == 0 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >/dev/null
fi
command -v Xvfb >/dev/null || { echo "Xvfb is needed (package xvfb)." >&2; exit 1; }

mkdir -p "$work"
# Xvfb picks a free display and writes its number to the descriptor given.
rm -f "$work/display"
Xvfb -displayfd 4 -screen 0 1600x1000x24 -nolisten tcp 4>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
number=$(head -n 1 "$work/display")
[[ -n $number ]] || { echo "Xvfb did not start." >&2; exit 1; }

python3 "$here/peerbench.py" --editor "$editor" --display ":$number" --work "$work" "$@"
