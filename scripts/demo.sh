#!/usr/bin/env bash
# The main job: sets up, builds and runs the demo in Octave: a small study of
# three dipoles on a sphere and a BEM head, its table of errors printed, its
# MUSIC maps in build/demo/eegscan_music_map.png and eegscan_music_map_bem.png.
#   scripts/demo.sh        the study
#   scripts/demo.sh bem    the BEM demo: matrices from meshes, then quillet
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" >/dev/null
cd "$root"
if [ "${1:-}" = "bem" ]; then
  call="bem_demo"
else
  call="eegscan_demo('$root/build/demo');"
fi
octave-cli --no-gui --norc --no-history --no-window-system \
  --eval "crash_dumps_octave_core(false); addpath('$root/build/mex'); addpath('$root/demo'); $call"
