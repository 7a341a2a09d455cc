/*
 * Reads label and unit arguments from host values, checks them, and builds the cell of labels
 * handed back to the host. labels_argument takes a cell vector of character rows, or one character
 * row when oneAllowed, and head_labels builds on it with the electrode count and a check for
 * repeats. unit_option and head_unit read text the same way. Anything that is not a character row
 * of at most two characters becomes "?", and the text is accepted only when
 * length_unit_lead_field_scale gives it a non-zero scale.
 */
#include "mex/labels_argument.h"

#include "head/length_unit.h"
#include "head/match_channels.h"
#include "mex/gateway.h"

namespace eegscan {

std::vector<std::string> labels_argument(const mxArray* value, const std::string& name, long count,
                                         bool oneAllowed) {
  std::vector<std::string> labels;
  // A single row such as 'Fz' is one label. A character matrix of several rows falls through to
  // the cell test and is rejected.
  if (oneAllowed && mxIsChar(value) && mxGetM(value) == 1) {
    labels.push_back(char_array_text(value));
  } else if (mxIsCell(value) && mxGetNumberOfDimensions(value) == 2 &&
             (mxGetM(value) <= 1 || mxGetN(value) <= 1)) {
    const std::size_t n = mxGetNumberOfElements(value);
    for (std::size_t k = 0; k < n; ++k) {
      const mxArray* cell = mxGetCell(value, k);
      // An unset cell is null. '' (0 x 0) passes because its row count is 0.
      if (cell == nullptr || !mxIsChar(cell) || mxGetM(cell) > 1) {
        throw EegscanError(ErrorKind::badInput,
                           name + " must be a cell array of character rows (labels); element " +
                               std::to_string(k + 1) + " is not text");
      }
      // Empty text becomes "" without calling char_array_text.
      labels.push_back(mxGetNumberOfElements(cell) == 0 ? std::string() : char_array_text(cell));
    }
  } else {
    throw EegscanError(ErrorKind::badInput,
                       name + " must be a cell array of labels (a vector of character rows)");
  }
  // A negative count skips the check. The message says "data row" when the name contains
  // "Channels" (as in 'Channels') and "electrode" otherwise.
  if (count >= 0 && static_cast<long>(labels.size()) != count) {
    throw EegscanError(ErrorKind::badShape,
                       name + " must hold " + std::to_string(count) + " labels (one per " +
                           (name.find("Channels") != std::string::npos ? "data row" : "electrode") +
                           "), not " + std::to_string(labels.size()));
  }
  return labels;
}

mxArray* labels_array(const std::vector<std::string>& labels) {
  mxArray* cell = mxCreateCellMatrix(labels.size(), 1);
  for (std::size_t k = 0; k < labels.size(); ++k) mxSetCell(cell, k, mxCreateString(labels[k].c_str()));
  return cell;
}

// 'mmm' has three elements and so becomes "?", which raises badOption.
std::string unit_option(const mxArray* value) {
  const std::string text =
      mxIsChar(value) && mxGetM(value) <= 1 && mxGetNumberOfElements(value) <= 2
          ? (mxGetNumberOfElements(value) == 0 ? std::string() : char_array_text(value))
          : std::string("?");
  if (length_unit_lead_field_scale(text) == 0.0) {
    throw EegscanError(ErrorKind::badOption, std::string("'Unit' must be ") + length_unit_names() +
                                                 ", the unit of the electrodes' coordinates");
  }
  return text;
}

std::string head_unit(const mxArray* head) {
  const mxArray* value = mxGetField(head, 0, "unit");
  // A head without the field has the unit ''.
  if (value == nullptr) return "";
  const std::string text =
      mxIsChar(value) && mxGetM(value) <= 1 && mxGetNumberOfElements(value) <= 2
          ? (mxGetNumberOfElements(value) == 0 ? std::string() : char_array_text(value))
          : std::string("?");
  if (length_unit_lead_field_scale(text) == 0.0) {
    throw EegscanError(ErrorKind::badInput,
                       std::string("head.unit must be ") + length_unit_names());
  }
  return text;
}

std::vector<std::string> head_labels(const mxArray* head, long nElectrodes) {
  const mxArray* value = mxGetField(head, 0, "labels");
  // {} or an empty array (a head without labels, as Python hands it back).
  if (value == nullptr || mxGetNumberOfElements(value) == 0) return {};
  // oneAllowed is false here, so a plain character row is badInput; with nElectrodes 32, a cell of
  // 31 labels is badShape.
  std::vector<std::string> labels = labels_argument(value, "head.labels", nElectrodes, false);
  // The result is non-empty only when some label occurs twice.
  const std::string twice = repeated_label(labels);
  if (!twice.empty()) {
    throw EegscanError(ErrorKind::badInput, "head.labels holds '" + twice + "' twice");
  }
  return labels;
}

}  // namespace eegscan
