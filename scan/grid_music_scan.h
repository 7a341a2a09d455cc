// shell_grid_music_scan and stored_grid_music_scan: the MUSIC values of every
// point of a grid, the scans of tressin (shell-model lead fields computed per
// point) and sardovan (lead-field decompositions read from a store). Not the
// MUSIC scan of recorded EEG (recorded/music_map.h).
//
// Both estimate the signal subspace of the data once (signal_subspace.h) and
// then score each grid point with music_metric, grid points shared out over
// all cores. shell_grid_music_scan computes each point's shell-model lead
// field and its decomposition on the spot and shows a " R :" line per point,
// in grid order; stored_grid_music_scan reads the decompositions from a store
// written for the same sensors and grid, in large sequential blocks, and
// shows nothing per point. An eigensolver notice appears where it occurred;
// when a point fails, the call ends with its error after the lines of the
// points before it.
//
// Inputs:
//   siteIndex, nSensors, CoG   the sensor sites (shell_grid_music_scan only)
//   nPoints, R                 the grid (R: shell_grid_music_scan only)
//   samples                    the data, nSensors x nSamples view
//   EPSILON                    the signal-energy threshold
//   path                       the store (stored_grid_music_scan only)
//   print                      receives the text shown in the command window;
//                              called on the caller's thread only
// Outputs:
//   V1, V2   nPoints values each; throws EegscanError
#pragma once

#include <string>

#include "common/matrix_view.h"
#include "common/point3.h"
#include "scan/scan_progress.h"

namespace eegscan {

void shell_grid_music_scan(const int* siteIndex, int nSensors, const Point3* CoG, long nPoints,
                           const Point3* R, const MatrixView& samples, double* V1, double* V2,
                           double EPSILON, const ScanPrinter& print);

void stored_grid_music_scan(long nPoints, const MatrixView& samples, double* V1, double* V2,
                            double EPSILON, const std::string& path, const ScanPrinter& print);

}  // namespace eegscan
