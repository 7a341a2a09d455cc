// The text of a surface file (OFF, ASCII STL, .tri) read line by line or
// token by token, with the line number of every token for the messages.
// Every failure throws EegscanError(ErrorKind::file) as
// "<path>, line <n>: <what>".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eegscan {

class SurfaceText {
 public:
  // comment: the character that starts a comment running to the end of its
  // line ('#' in OFF), or '\0' for none. `text` and `path` must outlive the
  // reader.
  SurfaceText(std::string_view text, const std::string& path, char comment);

  // The white-space separated tokens of the next line that holds any
  // (blank and comment-only lines skipped); false at the end of the text.
  bool next_line(std::vector<std::string_view>* tokens);
  // The next token, across lines; false at the end of the text.
  bool next_token(std::string_view* token);
  // The 1-based number of the line of the last line or token returned (the
  // last line when the text has ended).
  std::size_t line() const { return line_; }
  // Bytes not yet read: a bound on how many more lines the text can hold.
  std::size_t bytes_left() const { return text_.size() - position_; }

  [[noreturn]] void fail(const std::string& what) const;
  // The token as a finite double (C locale, an optional leading '+');
  // fails naming `what` when it is no number or beyond a double's range.
  double finite_number(std::string_view token, const std::string& what) const;
  // The token as a whole number in [low, high]; fails naming `what`.
  std::int64_t whole_number(std::string_view token, std::int64_t low, std::int64_t high,
                            const std::string& what) const;

 private:
  bool next_line_text(std::string_view* lineText);

  std::string_view text_;
  const std::string& path_;
  char comment_;
  std::size_t position_ = 0;
  std::size_t line_ = 0;
  std::vector<std::string_view> pending_;  // tokens of the current line not yet handed out
  std::size_t pendingNext_ = 0;
};

// The token as a finite double, read in the C locale with an optional
// leading '+'; an underflow (1e-400) gives zero or a subnormal. False when it
// is no number or beyond a double's range (1e400, inf, nan).
bool parse_finite_number(std::string_view token, double* value);

// The token quoted for a message, cut to 40 characters.
std::string quoted_token(std::string_view token);

}  // namespace eegscan
