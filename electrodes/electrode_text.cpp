/*
 * Turns the raw bytes of an electrode file into UTF-8 text and cuts that text into lines.
 * decode_text refuses gzip data and stray control bytes, converts UTF-16 that starts with a byte
 * order mark, and drops a UTF-8 mark. When any sequence is not well-formed UTF-8, it reads every
 * byte as Latin-1 instead. split_lines then returns views into the decoded string, so that string
 * must outlive them.
 */
#include "electrodes/electrode_text.h"

#include <cstdint>
#include <cstdio>

#include "common/error_kind.h"
#include "common/read_regular_file.h"

namespace eegscan {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw EegscanError(ErrorKind::file, "cannot read " + path + ": " + why);
}

// The length of the UTF-8 sequence starting at text[k], or 0 when it is not
// a well-formed one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t utf8_sequence(const unsigned char* text, std::size_t size, std::size_t k) {
  const unsigned char lead = text[k];
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second-byte range for E0 rejects overlong three-byte forms, and the one for ED
    // keeps out the surrogates U+D800 to U+DFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // The range for F0 rejects overlong four-byte forms, and the one for F4 caps the value at
    // U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (k + length > size) return 0;
  // Only the second byte has a narrowed range; any later byte needs just the 10xxxxxx continuation
  // pattern.
  if (text[k + 1] < low || text[k + 1] > high) return 0;
  for (std::size_t j = 2; j < length; ++j) {
    if ((text[k + j] & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Encodes one code point in the shortest form; for example, 0xE9 becomes the bytes C3 A9.
void append_utf8(std::string* out, std::uint32_t code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string utf16_to_utf8(const std::string& bytes, bool bigEndian, const std::string& path) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size % 2 != 0) refuse(path, "UTF-16 text (by its byte order mark) of an odd number of bytes");
  std::string out;
  out.reserve(size / 2);
  auto unit = [&](std::size_t k) -> std::uint32_t {
    return bigEndian ? (data[k] << 8) | data[k + 1] : data[k] | (data[k + 1] << 8);
  };
  // Starts at 2 to skip the byte order mark.
  for (std::size_t k = 2; k < size; k += 2) {
    std::uint32_t code = unit(k);
    // A high surrogate joins a following low one; for example, D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600. The check k + 3 < size makes sure the second unit is fully present.
    if (code >= 0xD800 && code <= 0xDBFF && k + 3 < size) {
      const std::uint32_t next = unit(k + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
        k += 2;
      }
    }
    // This catches a lone high surrogate and any low surrogate not consumed as the second half of
    // a pair.
    if (code >= 0xD800 && code <= 0xDFFF) {
      refuse(path, "UTF-16 text with an unpaired surrogate at byte " + std::to_string(k));
    }
    append_utf8(&out, code);
  }
  return out;
}

bool is_text_control(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// Passes the label "electrode file" to the three-argument overload.
std::string read_regular_file(const std::string& path, std::size_t maxBytes) {
  return read_regular_file(path, maxBytes, "electrode file");
}

std::string decode_text(std::string bytes, const std::string& path) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
    refuse(path, "gzip-compressed data; decompress it first");
  }
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) return utf16_to_utf8(bytes, false, path);
  if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) return utf16_to_utf8(bytes, true, path);
  std::size_t start = 0;
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) start = 3;
  bool utf8 = true;
  // Control bytes are refused anywhere in the text, even after the UTF-8 check has failed.
  for (std::size_t k = start; k < size;) {
    const unsigned char c = data[k];
    if (c < 0x20 && !is_text_control(c)) {
      char what[96];
      std::snprintf(what, sizeof what, "binary content (byte 0x%02X at offset %zu), not text", c, k);
      refuse(path, what);
    }
    // ASCII needs no validation, and once utf8 is false, no byte is validated any more.
    if (c < 0x80 || !utf8) {
      ++k;
      continue;
    }
    const std::size_t length = utf8_sequence(data, size, k);
    if (length == 0) {
      utf8 = false;  // keep scanning for binary bytes, then decode as Latin-1
      ++k;
    } else {
      k += length;
    }
  }
  // Valid UTF-8 is returned as it came, minus the mark.
  if (utf8) {
    bytes.erase(0, start);
    return bytes;
  }
  std::string out;
  out.reserve(size + size / 8);
  // Each byte becomes the code point of the same value, so 0xE9 turns into C3 A9.
  for (std::size_t k = 0; k < size; ++k) append_utf8(&out, data[k]);
  return out;
}

// A line ends at \n, at \r, or at \r\n counted once. So "a\n\nb" gives "a", "", "b", and a
// trailing break adds no empty last line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  const std::size_t size = text.size();
  for (std::size_t k = 0; k < size; ++k) {
    const char c = text[k];
    if (c != '\n' && c != '\r') continue;
    lines.push_back(text.substr(begin, k - begin));
    if (c == '\r' && k + 1 < size && text[k + 1] == '\n') ++k;
    begin = k + 1;
  }
  if (begin < size) lines.push_back(text.substr(begin));
  return lines;
}

}  // namespace eegscan
