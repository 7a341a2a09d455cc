// sphere_head: a sphere of concentric shells fitted to electrodes, with the
// electrodes projected onto it: what the hosts' sphere_head function
// computes, with the choices it makes.
//
// The shells are pemrick's (shell/shell_profile.h: outer radii 0.8, 0.9, 1
// of the radius, conductivities 0.2, 0.0131, 0.2 S/m) unless given; one of
// fractions and conductivities alone keeps the other's default, so it must
// have three shells. The sphere is fit_sphere's, the electrodes
// project_onto_sphere's.
//
// Inputs:
//   electrodes  nE x 3 positions, one per row, any length unit and frame
//   options     the sphere fit's fixed centre or radius, and the shells:
//               outer radius of each as a fraction of the radius
//               (increasing, the last 1) and conductivities (S/m, > 0)
// Outputs:
//   fit             centre, radius and fitError (fit_sphere)
//   electrodes      nE x 3 column-major, projected onto the sphere
//   shellRadii      absolute outer radius of each shell, the last exactly
//                   the radius (fraction times radius: pemrick's profile
//                   comes back from these products, mex/head_argument.cpp)
//   conductivities  one per shell, S/m
// Errors: EegscanError badInput: a profile that is not usable (naming the
//   option 'Radii' or 'Conductivities'), one of them alone with other than
//   three shells, and fit_sphere's errors. Nothing is computed before the
//   profile is checked.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "head/fit_sphere.h"
#include "shell/shell_profile.h"

namespace eegscan {

struct SphereHeadOptions {
  SphereFitOptions fit;
  bool fractionsGiven = false;
  std::vector<double> fractions;
  bool conductivitiesGiven = false;
  std::vector<double> conductivities;
};

struct SphereHead {
  SphereFit fit;
  std::vector<double> electrodes;
  std::vector<double> shellRadii;
  std::vector<double> conductivities;
};

SphereHead sphere_head(const MatrixView& electrodes, const SphereHeadOptions& options);

}  // namespace eegscan
