// make_help: writes a function's help file from its template.
//
//   make_help <template> <output> <name> [<twin name>]
//
// In the template, @name@ and @NAME@ become the function's name in lower and
// upper case, @twin@ and @TWIN@ the name of the function built from the same
// template (karvelo and oblindra, quillet and norveth), and a block of lines
//
//   %   @error usage@ the message shows "Usage : ..."
//   %   @error badInput@ sIndex outside 1 .. m, fewer than
//   %   @+@ three sensors
//
// becomes the errors section: a heading with the identifier's form, then
// each kind with its meaning from the table of error kinds, followed by the
// template's details. A line that starts with "@only <name>@" is kept, without
// the tag, only in the help of that function (the twins' differences). A kind that is not in the table stops the build, so a
// help file can list only identifiers the functions can raise.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/error_kind.h"

using eegscan::ErrorKind;
using eegscan::error_kind_from_name;
using eegscan::error_kind_table;

namespace {

struct ErrorLine {
  std::string kind;
  std::string detail;
};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Words of `text` in lines of at most `width` characters (not counting the
// indent), each line after the first starting with `indent`.
std::vector<std::string> wrap(const std::string& text, std::size_t width, const std::string& indent) {
  std::vector<std::string> lines(1);
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    std::string& line = lines.back();
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(word);
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
  }
  for (std::size_t k = 1; k < lines.size(); ++k) lines[k] = indent + lines[k];
  return lines;
}

bool write_errors(const std::vector<ErrorLine>& errors, const std::string& name, std::ostream& out) {
  std::size_t width = 0;
  for (const ErrorLine& error : errors) width = std::max(width, error.kind.size());
  out << "%   Errors (identifier eegscan:" << name << ":<kind>):\n";
  for (const ErrorLine& error : errors) {
    ErrorKind kind;
    if (!error_kind_from_name(error.kind, &kind)) {
      std::cerr << "make_help: " << name << ": no error kind named '" << error.kind << "'\n";
      return false;
    }
    int count = 0;
    const std::string meaning = error_kind_table(&count)[static_cast<int>(kind)].meaning;
    const std::string text = error.detail.empty() ? meaning : meaning + ": " + error.detail;
    const std::string lead = "%     " + error.kind + std::string(width - error.kind.size() + 2, ' ');
    const std::vector<std::string> lines =
        wrap(text, 78 - lead.size(), std::string(lead.size() - 1, ' '));
    out << lead << lines[0] << "\n";
    for (std::size_t k = 1; k < lines.size(); ++k) out << "%" << lines[k] << "\n";
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: make_help <template> <output> <name> [<twin name>]\n";
    return 2;
  }
  const std::string name = argv[3];
  const std::string twin = argc == 5 ? argv[4] : "";
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_help: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream out;
  std::vector<ErrorLine> errors;
  std::string line;
  const std::string errorTag = "%   @error ";
  const std::string moreTag = "%   @+@";
  auto flush = [&]() {
    if (errors.empty()) return true;
    const bool ok = write_errors(errors, name, out);
    errors.clear();
    return ok;
  };
  const std::string onlyTag = "@only ";
  while (std::getline(in, line)) {
    if (line.compare(0, onlyTag.size(), onlyTag) == 0) {
      const std::size_t end = line.find('@', onlyTag.size());
      if (end == std::string::npos) {
        std::cerr << "make_help: unfinished @only tag in " << argv[1] << "\n";
        return 1;
      }
      if (line.substr(onlyTag.size(), end - onlyTag.size()) != name) continue;
      line = line.substr(end + 1);
    }
    line = replace_all(line, "@name@", name);
    line = replace_all(line, "@NAME@", upper(name));
    line = replace_all(line, "@twin@", twin);
    line = replace_all(line, "@TWIN@", upper(twin));
    if (line.compare(0, errorTag.size(), errorTag) == 0) {
      const std::size_t end = line.find('@', errorTag.size());
      if (end == std::string::npos) {
        std::cerr << "make_help: unfinished @error tag in " << argv[1] << "\n";
        return 1;
      }
      errors.push_back({line.substr(errorTag.size(), end - errorTag.size()), trim(line.substr(end + 1))});
      continue;
    }
    if (line.compare(0, moreTag.size(), moreTag) == 0 && !errors.empty()) {
      errors.back().detail += " " + trim(line.substr(moreTag.size()));
      continue;
    }
    if (!flush()) return 1;
    out << line << "\n";
  }
  if (!flush()) return 1;
  std::ofstream file(argv[2]);
  file << out.str();
  return file ? 0 : 1;
}
