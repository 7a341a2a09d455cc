#!/usr/bin/env bash
# The main job: sets up, builds and runs the demo in Octave: a small study of
# three dipoles on a sphere and a BEM head, its table of errors printed, its
# MUSIC maps in build/demo/eegscan_music_map.png and eegscan_music_map_bem.png;
# then, where MNE-Python is installed, the same on its template head beside
# the sphere fitted to the same cap (demo/realistic_head_study.py).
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
# The realistic-head study needs MNE-Python's template surfaces: run where
# MNE-Python is installed (Debian's python3-mne), say so otherwise.
if [ "${1:-}" != "bem" ]; then
  if /usr/bin/python3 -c "import mne" >/dev/null 2>&1; then
    echo
    echo "Realistic head: the template head against the sphere fitted to the same cap"
    PYTHONPATH="$root/build/python" /usr/bin/python3 "$root/demo/realistic_head_study.py"
  else
    echo
    echo "(The realistic-head study needs MNE-Python: install python3-mne to run it.)"
  fi
fi
