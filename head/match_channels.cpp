/*
 * Matches the electrodes of a labelled head to data rows by ASCII-case-folded label. Electrode
 * labels are first checked for repeats and indexed. Each row is then looked up in that index, and
 * excluded labels are resolved against electrodes and rows. Last, the kept electrodes are paired
 * with their rows in the head's order. Every error is thrown before a ChannelMatch is returned, so
 * a caller gets either the whole match or an exception.
 */
#include "head/match_channels.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "common/error_kind.h"

namespace eegscan {

namespace {

// The key every comparison in this file goes through: labels that differ only in ASCII case get
// equal keys, e.g. "FP1" and "Fp1" both give "fp1".
std::string folded(const std::string& label) {
  std::string text = label;
  for (char& c : text) {
    // Bytes of UTF-8 sequences stay as they are: only ASCII letters fold.
    if (static_cast<unsigned char>(c) < 128) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return text;
}

// At most this many labels in a message, then how many more.
constexpr std::size_t kNamedLabels = 12;

// Joins the labels with commas and names only the first twelve, so 15 labels give twelve names
// followed by " and 3 more".
std::string label_list(const std::vector<std::string>& labels) {
  std::string text;
  for (std::size_t k = 0; k < labels.size() && k < kNamedLabels; ++k) {
    text += (k == 0 ? "" : ", ") + labels[k];
  }
  if (labels.size() > kNamedLabels) {
    text += " and " + std::to_string(labels.size() - kNamedLabels) + " more";
  }
  return text;
}

}  // namespace

// Returns the label as spelled at its second occurrence and stops there: for "Fp1", "Cz", "FP1" it
// gives "FP1", because the count of key "fp1" reaches 2 at that label.
std::string repeated_label(const std::vector<std::string>& labels) {
  std::map<std::string, int> seen;
  for (const std::string& label : labels) {
    if (++seen[folded(label)] == 2) return label;
  }
  return "";
}

ChannelMatch match_channels(const std::vector<std::string>& electrodeLabels,
                            const std::vector<std::string>& rowLabels,
                            const std::vector<std::string>& excluded) {
  const std::string twice = repeated_label(electrodeLabels);
  if (!twice.empty()) {
    throw EegscanError(ErrorKind::badInput,
                       "two electrodes of the head are labelled '" + twice + "'");
  }
  // One index per key is enough only because repeated electrode labels were refused above;
  // otherwise a later electrode would overwrite an earlier one's index.
  std::map<std::string, long> electrodeOf;
  for (std::size_t e = 0; e < electrodeLabels.size(); ++e) {
    electrodeOf[folded(electrodeLabels[e])] = static_cast<long>(e);
  }
  // -1 marks an electrode for which no row has been found yet.
  std::vector<long> rowOf(electrodeLabels.size(), -1);
  // Holds every row's key, electrode or not, so that 'Exclude' may name a non-electrode row such
  // as EOG without raising an error.
  std::set<std::string> isRow;
  for (std::size_t r = 0; r < rowLabels.size(); ++r) {
    const std::string key = folded(rowLabels[r]);
    isRow.insert(key);
    const auto electrode = electrodeOf.find(key);
    if (electrode == electrodeOf.end()) continue;  // not EEG of this head
    // Only rows that match an electrode are checked for repeats: rows "Fp1", "EOG", "fp1" fail,
    // naming rows 1 and 3, while two "EOG" rows pass.
    if (rowOf[electrode->second] >= 0) {
      throw EegscanError(ErrorKind::badInput,
                         "two data rows (" + std::to_string(rowOf[electrode->second] + 1) +
                             " and " + std::to_string(r + 1) + ") are labelled '" +
                             rowLabels[r] + "'");
    }
    rowOf[electrode->second] = static_cast<long>(r);
  }
  std::vector<bool> bad(electrodeLabels.size(), false);
  std::vector<std::string> unknown;
  // An excluded electrode is dropped whether or not it has a row. A label that names only a row
  // needs no action, because a row that is no electrode is left out anyway.
  for (const std::string& label : excluded) {
    const std::string key = folded(label);
    const auto electrode = electrodeOf.find(key);
    if (electrode != electrodeOf.end()) {
      bad[electrode->second] = true;
    } else if (isRow.find(key) == isRow.end()) {
      unknown.push_back(label);
    }
  }
  if (!unknown.empty()) {
    throw EegscanError(ErrorKind::badInput,
                       "'Exclude' names " + label_list(unknown) +
                           ", neither an electrode of the head nor a data row");
  }
  ChannelMatch match;
  std::vector<std::string> missing;
  // Walking the electrodes in order keeps match.electrodes increasing and match.rows aligned with
  // it entry by entry.
  for (std::size_t e = 0; e < electrodeLabels.size(); ++e) {
    if (bad[e]) continue;
    if (rowOf[e] < 0) {
      missing.push_back(electrodeLabels[e]);
      continue;
    }
    match.electrodes.push_back(static_cast<long>(e));
    match.rows.push_back(rowOf[e]);
  }
  // Every unexcluded electrode without a row is gathered first, so one error names them all.
  if (!missing.empty()) {
    throw EegscanError(ErrorKind::badInput,
                       "the data have no row for " + std::to_string(missing.size()) +
                           " electrode" + (missing.size() == 1 ? "" : "s") + " of the head: " +
                           label_list(missing) +
                           " (name them in 'Exclude' to scan without them)");
  }
  return match;
}

}  // namespace eegscan
