// The text of an electrode file: its bytes read without trusting the path,
// decoded to UTF-8, and cut into lines. Every failure throws
// EegscanError(ErrorKind::file) with a message that names the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eegscan {

// The bytes of the regular file at `path`, read as common/read_regular_file.h
// reads them (a NUL in the name, anything but a regular file and a file
// larger than maxBytes refused before a byte is read), the size refusal
// saying "larger than any electrode file".
std::string read_regular_file(const std::string& path, std::size_t maxBytes);

// The bytes as UTF-8: a UTF-8 byte order mark is dropped, UTF-16 with a byte
// order mark (either byte order) is converted, valid UTF-8 is kept, and
// anything else is read as Latin-1 (ISO 8859-1, each byte one character).
// Refused: gzip data, and bytes that no text file holds (NUL and the control
// characters other than tab, line feed, vertical tab, form feed and carriage
// return), so that binary content is named as such rather than parsed.
std::string decode_text(std::string bytes, const std::string& path);

// The lines of text, ended by "\n", "\r\n" or "\r", without their ends.
// Line k (1-based) is lines[k - 1]. Views into `text`.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace eegscan
