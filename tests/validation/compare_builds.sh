#!/bin/sh
# compare_builds.sh REVISION: builds the MEX files of REVISION (a commit, a
# branch) beside this checkout's, runs build_outputs.m with each and says,
# output by output, whether the two builds give the same bits. Not part of
# the test suite: a check to run around a change that should not alter the
# numbers. Needs this checkout built (scripts/build.sh).
set -eu
revision=${1:?usage: compare_builds.sh REVISION}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'git -C "$root" worktree remove --force "$work/source" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
git -C "$root" worktree add --detach "$work/source" "$revision" >/dev/null
cmake -S "$work/source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DEEGSCAN_BUILD_TESTS=OFF \
  -DEEGSCAN_BUILD_BENCH=OFF -DEEGSCAN_BUILD_PYTHON=OFF >/dev/null
cmake --build "$work/build" -j"$(nproc)" >/dev/null
for side in old new; do
  if [ "$side" = old ]; then mex="$work/build/mex"; else mex="$root/build/mex"; fi
  if ! octave-cli --no-gui --norc --eval "crash_dumps_octave_core(false); addpath('$mex'); addpath('$root/tests/validation'); \
      build_outputs('$work/$side.bin')" >"$work/$side.log" 2>&1; then
    echo "build_outputs failed with the $side build:" >&2
    grep -v 'ignoring const' "$work/$side.log" >&2
    exit 1
  fi
done
octave-cli --no-gui --norc --eval "crash_dumps_octave_core(false); addpath('$root/tests/validation');
  a = load('$work/old.bin'); b = load('$work/new.bin');
  names = fieldnames(a.outputs); texts = {'DIFFERENT', 'same bits'}; same = true;
  for k = 1:numel(names)
    equal = isequaln(a.outputs.(names{k}), b.outputs.(names{k}));
    same = same && equal;
    printf('%-22s %s', names{k}, texts{equal + 1});
    if ~equal
      printf(' (largest difference %.2g of the largest magnitude)', ...
             largest_difference(a.outputs.(names{k}), b.outputs.(names{k})));
    end
    printf('\\n');
  end
  printf('all: %s\\n', texts{same + 1});" 2>&1 | grep -v 'ignoring const'
