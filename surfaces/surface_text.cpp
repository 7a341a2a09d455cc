/*
 * Splits the text of a surface file into lines and white-space tokens, and turns tokens into
 * checked numbers; every failure carries the path and the current line number. next_line_text
 * advances position_ and line_ over raw lines. next_line strips comments, splits each line into
 * tokens and skips lines that have none. next_token hands out the buffered tokens one by one and
 * refills the buffer through next_line. Tokens are views into the original text, not copies.
 */
#include "surfaces/surface_text.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/error_kind.h"

namespace eegscan {

namespace {

// '\n' is left out because lines are split on it before tokenizing; '\r' counts as space, so CRLF
// files tokenize the same way.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string quoted_token(std::string_view token) {
  // Control and non-ASCII bytes become '?', so a binary file misread as text still gives a
  // one-line message.
  std::string shown(token.substr(0, 40));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  }
  return "'" + shown + (token.size() > 40 ? "...'" : "'");
}

bool parse_finite_number(std::string_view token, double* value) {
  // from_chars takes no leading '+', so one is dropped here; '++1' still fails.
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  if (token.empty()) return false;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), *value);
  // The whole token must be used: '1.5x' and '1,5' fail.
  if (end != token.data() + token.size()) return false;
  // On out of range, from_chars leaves the value unset, so strtod_l computes it: 1e400 gives
  // HUGE_VAL, which fails the finiteness test, and 1e-400 gives 0 or a subnormal, which passes;
  // the C locale object is made once, on first use.
  if (error == std::errc::result_out_of_range) {
    // from_chars reports overflow (1e400) and underflow (1e-400) alike: an
    // underflow is a number, which strtod in the C locale gives.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    *value = strtod_l(std::string(token).c_str(), nullptr, cLocale);
  } else if (error != std::errc()) {
    return false;
  }
  // This also refuses 'inf' and 'nan', which from_chars parses successfully.
  return std::isfinite(*value);
}

SurfaceText::SurfaceText(std::string_view text, const std::string& path, char comment)
    : text_(text), path_(path), comment_(comment) {}

bool SurfaceText::next_line_text(std::string_view* lineText) {
  if (position_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', position_);
  if (end == std::string_view::npos) end = text_.size();
  *lineText = text_.substr(position_, end - position_);
  // Steps past the '\n'; when the text ends in '\n', position_ then equals the size, so no extra
  // empty line follows.
  position_ = end + 1;
  // Every physical line is counted, including blank and comment lines, so messages match the
  // file's line numbers.
  ++line_;
  return true;
}

bool SurfaceText::next_line(std::vector<std::string_view>* tokens) {
  // Dropping the buffered tokens makes a later next_token start after this line instead of
  // resuming an earlier one.
  pending_.clear();
  pendingNext_ = 0;
  std::string_view lineText;
  while (next_line_text(&lineText)) {
    // When no comment character is found, find returns npos and the whole line is kept.
    if (comment_ != '\0') lineText = lineText.substr(0, lineText.find(comment_));
    tokens->clear();
    std::size_t k = 0;
    while (k < lineText.size()) {
      while (k < lineText.size() && is_space(lineText[k])) ++k;
      const std::size_t start = k;
      while (k < lineText.size() && !is_space(lineText[k])) ++k;
      if (k > start) tokens->push_back(lineText.substr(start, k - start));
    }
    if (!tokens->empty()) return true;
  }
  tokens->clear();
  return false;
}

bool SurfaceText::next_token(std::string_view* token) {
  // Refills from the next non-blank line once the buffer is used up; next_line only returns
  // non-empty token lists, so the index is valid after the loop.
  while (pendingNext_ >= pending_.size()) {
    std::vector<std::string_view> tokens;
    if (!next_line(&tokens)) return false;
    pending_ = std::move(tokens);
    pendingNext_ = 0;
  }
  *token = pending_[pendingNext_++];
  return true;
}

void SurfaceText::fail(const std::string& what) const {
  // line_ is the last line read, or 0 if none has been read.
  throw EegscanError(ErrorKind::file, path_ + ", line " + std::to_string(line_) + ": " + what);
}

double SurfaceText::finite_number(std::string_view token, const std::string& what) const {
  double value = 0.0;
  if (!parse_finite_number(token, &value)) {
    fail(what + " " + quoted_token(token) + " is not a finite number");
  }
  return value;
}

std::int64_t SurfaceText::whole_number(std::string_view token, std::int64_t low,
                                       std::int64_t high, const std::string& what) const {
  std::string_view digits = token;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  // from_chars accepts a leading '-' but not '+', and reports too many digits as out of range,
  // which fails here as not a whole number.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || end != digits.data() + digits.size() || error != std::errc()) {
    fail(what + " " + quoted_token(token) + " is not a whole number");
  }
  // Both bounds are inclusive: with [1, 3], 3 passes while 0 and 4 fail.
  if (value < low || value > high) {
    fail(what + " " + quoted_token(token) + " is outside [" + std::to_string(low) + ", " +
         std::to_string(high) + "]");
  }
  return value;
}

}  // namespace eegscan
