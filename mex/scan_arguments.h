// The arguments music_scan and rap_music share: the lead-field source (a
// head struct, a lead-field matrix or a store's name), the grid, the data and
// the name-value options, read and checked into what the scan core takes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/matrix_view.h"
#include "head/head_model.h"
#include "head/reference.h"
#include "mex/gateway.h"
#include "recorded/lead_field_source.h"
#include "recorded/working_space.h"

namespace eegscan {

struct ScanArguments {
  MatrixView grid;   // nPoints x 3
  MatrixView data;   // nElectrodes x nSamples
  long nElectrodes = 0;
  Reference reference;  // 'Reference' as read; the scans take space.reference
  MatrixView noiseCovariance;  // no data: none
  double epsilon = 0.0;
  int signalDimension = 0;     // 0: from epsilon
  bool epsilonGiven = false;
  bool demean = true;          // 'Demean': centre each electrode over time
  std::string method = "rap";  // rap_music's 'Method'
  int refine = -1;             // 'Refine': -1 not given, 0, 1
  int bootstrap = 0;           // rap_music's 'Bootstrap' draws (0: curvature)
  HeadModel head;    // views on the head struct's fields, for a head source
  std::string unit;  // head.unit of a head source ('' for the others)
  // With 'Channels' or 'Exclude': the kept electrodes' rows of the head, the
  // data and the noise covariance, copied in the head's order (head, data
  // and noiseCovariance then view these).
  std::vector<double> headRows, dataRows, noiseRows;
  WorkingSpace space;
  std::unique_ptr<LeadFieldSource> source;
};

// Reads source, grid and data (prhs[0..2]) and the name-value pairs from
// prhs[firstOption] on; `methodOption` says whether rap_music's 'Method'
// and 'Bootstrap' are accepted ('Refine' always is). With a labelled head, 'Channels'
// (one label per data row) and 'Exclude' (bad channels) select the
// electrodes by label (match_channels): the head, the data's rows, the noise
// covariance's rows and columns and a reference row are then those of the
// kept electrodes, in the head's order.
// Builds the working space and the source. Throws EegscanError. The source
// refers to arguments.space, .head and .grid: keep `arguments` where it is
// while the source is used.
void read_scan_arguments(int nrhs, const mxArray* prhs[], int firstOption, bool methodOption,
                         ScanArguments& arguments);

}  // namespace eegscan
