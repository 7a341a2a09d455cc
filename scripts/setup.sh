#!/usr/bin/env bash
# Checks for the Debian packages that eegscan needs and installs the missing
# ones when run as root; otherwise prints the exact command and stops.
#
# libopenblas-pthread-dev is Debian's OpenBLAS (threaded). Installing it also
# points the libblas.so.3 / liblapack.so.3 alternatives at OpenBLAS, and
# CMake's find_package(LAPACK) links it: bem_matrices at 3 x 1,280 triangles
# takes seconds with it against about a minute with the reference LAPACK.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libbenchmark-dev octave liboctave-dev liblapack-dev
          libopenblas-pthread-dev)
# Figures without a display (plot_music_map): Octave draws them with gnuplot,
# and measures every text in the font its Debian build expects (FreeSans);
# without that font no axes can be made at all.
packages+=(gnuplot-nox fonts-freefont-otf)
# The Python package (python/): its build, its tests, the Dask scans, pip.
packages+=(python3-dev python3-numpy pybind11-dev python3-pytest python3-distributed
           python3-pip python3-setuptools python3-wheel)
# eegscan.plot_music_map draws its figure with matplotlib (Agg, no display).
packages+=(python3-matplotlib)
# MNE-Python, optional for the toolkit itself: eegscan.mne, the template head
# and the demo's realistic-head study use it, and their tests run with it.
packages+=(python3-mne)
# Head surfaces (surfaces/): GIfTI's XML is parsed with expat and its
# compressed arrays inflated with zlib.
packages+=(libexpat1-dev zlib1g-dev)
# Decimation of surfaces (meshes/simplify_surface.cpp): CGAL's
# Surface_mesh_simplification and AABB tree, header-only, with the GMP and
# MPFR its exact predicates fall back on.
packages+=(libcgal-dev libgmp-dev libmpfr-dev)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "eegscan setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "eegscan setup: these Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
