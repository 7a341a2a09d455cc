// match_channels: the electrodes of a labelled head that the data's rows
// hold, matched by label, and the rows that hold them.
//
// Labels are compared without regard to ASCII case ("FP1" is "Fp1"). A row
// whose label is no electrode of the head (EOG, ECG, a trigger) is left out;
// an excluded label (a bad channel) drops that electrode from the head and
// its row from the data alike.
//
// Inputs:
//   electrodeLabels  nE labels, one per electrode of the head, in its order
//   rowLabels        nRows labels, one per data row
//   excluded         labels of bad channels; each must name an electrode or a
//                    row
// Outputs:
//   electrodes  0-based electrodes kept, increasing (the head's order)
//   rows        0-based data row of each kept electrode
// Errors: EegscanError badInput for two electrodes of the same label, two
//   rows of an electrode's label, an electrode that has no row and is not
//   excluded (the message names them), or an excluded label that is neither
//   an electrode nor a row.
#pragma once

#include <string>
#include <vector>

namespace eegscan {

struct ChannelMatch {
  std::vector<long> electrodes;
  std::vector<long> rows;
};

ChannelMatch match_channels(const std::vector<std::string>& electrodeLabels,
                            const std::vector<std::string>& rowLabels,
                            const std::vector<std::string>& excluded);

// The first label that occurs twice (ASCII case ignored), or "" when every
// label is its own.
std::string repeated_label(const std::vector<std::string>& labels);

}  // namespace eegscan
