/*
 * Reads a GIfTI surface in two stages: expat parses the XML while its handlers collect each
 * DataArray's attributes and Data text into a list in document order, and read_gifti_surface then
 * picks the single pointset and triangle arrays and decodes each through an ArrayReader.
 * ArrayReader checks shape, indexing order, type and encoding, decodes ASCII, Base64 or compressed
 * Base64 into doubles, reorders column-major data and refuses values that are not finite. The
 * sizes the attributes declare are compared with what the Data text could hold before large
 * buffers are made. Every error names the file and an XML line.
 */
#include "surfaces/read_gifti_surface.h"

#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "common/error_kind.h"
#include "surfaces/surface_text.h"

namespace eegscan {

namespace {

// One DataArray as the XML holds it: its attributes and the text of its
// Data element.
struct DataArrayText {
  // Name-value pairs in the order expat passes them; attribute() returns the first match, so a
  // missing attribute reads the same as an empty one.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::size_t line = 0;      // of the DataArray start tag
  std::size_t dataLine = 0;  // where the Data's text starts
  // Appended to by every character-data callback, since expat may hand one text run over in
  // several pieces.
  std::string data;

  std::string attribute(const char* name) const {
    for (const auto& [key, value] : attributes) {
      if (key == name) return value;
    }
    return "";
  }
};

// The state the handlers share through expat's user-data pointer.
struct GiftiParse {
  XML_Parser parser = nullptr;
  // When empty, the next start tag is the root; otherwise back() is the parent of the next start
  // tag.
  std::vector<std::string> open;  // element names from the root down
  std::vector<DataArrayText> arrays;
  // True from a Data start tag directly under a DataArray up to the next end tag of any element.
  bool inData = false;
  // Once set, the handlers ignore every later callback, and parse_data_arrays reports this reason
  // instead of expat's own error.
  std::string refusal;  // why the handlers stopped the parser
  std::size_t refusalLine = 0;
};

// Only the first reason and its line are kept. XML_StopParser with XML_FALSE makes the stop final,
// so XML_Parse returns an error status.
void stop(GiftiParse* parse, const std::string& why) {
  if (parse->refusal.empty()) {
    parse->refusal = why;
    parse->refusalLine = XML_GetCurrentLineNumber(parse->parser);
  }
  XML_StopParser(parse->parser, XML_FALSE);
}

void XMLCALL start_element(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* parse = static_cast<GiftiParse*>(user);
  // expat may still call the handlers of the token it stopped in (the end
  // of an empty element): a stopped parse takes nothing more.
  if (!parse->refusal.empty()) return;
  // An empty stack means this is the root element; its name is cut to 40 characters in the
  // message.
  if (parse->open.empty() && std::strcmp(name, "GIFTI") != 0) {
    stop(parse, "the root element is <" + std::string(name).substr(0, 40) + ">, not <GIFTI>");
    return;
  }
  if (std::strcmp(name, "DataArray") == 0) {
    DataArrayText array;
    array.line = XML_GetCurrentLineNumber(parse->parser);
    // expat passes attributes as a null-terminated array of alternating names and values.
    for (int k = 0; attributes[k] != nullptr; k += 2) {
      array.attributes.emplace_back(attributes[k], attributes[k + 1]);
    }
    parse->arrays.push_back(std::move(array));
  } else if (std::strcmp(name, "Data") == 0 && !parse->open.empty() &&
             parse->open.back() == "DataArray") {
    // arrays.back() is the enclosing DataArray, pushed when its own start tag was seen.
    parse->inData = true;
    parse->arrays.back().dataLine = XML_GetCurrentLineNumber(parse->parser);
  }
  // Pushed after the checks above, so open.back() in them still names the parent.
  parse->open.emplace_back(name);
}

void XMLCALL end_element(void* user, const XML_Char*) {
  auto* parse = static_cast<GiftiParse*>(user);
  if (!parse->refusal.empty()) return;
  // Any end tag stops collection, so text after a child element inside Data is not kept.
  parse->inData = false;
  parse->open.pop_back();
}

void XMLCALL character_data(void* user, const XML_Char* text, int length) {
  auto* parse = static_cast<GiftiParse*>(user);
  if (parse->inData && parse->refusal.empty()) parse->arrays.back().data.append(text, static_cast<std::size_t>(length));
}

// Refuses the file at its first entity declaration, so no entity is ever defined and later
// expanded.
void XMLCALL entity_declaration(void* user, const XML_Char*, int, const XML_Char*, int,
                                const XML_Char*, const XML_Char*, const XML_Char*,
                                const XML_Char*) {
  stop(static_cast<GiftiParse*>(user), "an entity declaration; GIfTI files have none");
}

// Frees the parser on every way out.
class ParserOwner {
 public:
  explicit ParserOwner(XML_Parser parser) : parser_(parser) {}
  ~ParserOwner() { XML_ParserFree(parser_); }
  ParserOwner(const ParserOwner&) = delete;
  ParserOwner& operator=(const ParserOwner&) = delete;

 private:
  XML_Parser parser_;
};

// Parses the whole document in one XML_Parse call with isFinal set. A failure becomes the
// handlers' refusal when there is one, bad_alloc when expat ran out of memory, and otherwise
// expat's own message at its current line.
std::vector<DataArrayText> parse_data_arrays(std::string_view bytes, const std::string& path) {
  GiftiParse parse;
  parse.parser = XML_ParserCreate(nullptr);
  // XML_ParserCreate returns null when it cannot allocate.
  if (parse.parser == nullptr) throw std::bad_alloc();
  // From here on, the parser is freed on every return or throw.
  ParserOwner owner(parse.parser);
  XML_SetUserData(parse.parser, &parse);
  XML_SetElementHandler(parse.parser, start_element, end_element);
  XML_SetCharacterDataHandler(parse.parser, character_data);
  XML_SetEntityDeclHandler(parse.parser, entity_declaration);
  if (XML_Parse(parse.parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) !=
      XML_STATUS_OK) {
    if (!parse.refusal.empty()) {
      throw EegscanError(ErrorKind::file, path + ", line " + std::to_string(parse.refusalLine) +
                                              ": " + parse.refusal);
    }
    if (XML_GetErrorCode(parse.parser) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
    throw EegscanError(ErrorKind::file,
                       path + ", line " + std::to_string(XML_GetCurrentLineNumber(parse.parser)) +
                           ": not well-formed GIfTI XML (" +
                           XML_ErrorString(XML_GetErrorCode(parse.parser)) + ")");
  }
  return std::move(parse.arrays);
}

// bytes is the size of one binary element; kind selects how binary_value reads the bits and
// whether ASCII values must be whole numbers.
struct DataType {
  const char* name;
  std::size_t bytes;
  char kind;  // 'f' floating point, 's' signed, 'u' unsigned whole numbers
};

// Looked up by exact name in data_type().
constexpr DataType kDataTypes[] = {
    {"NIFTI_TYPE_FLOAT32", 4, 'f'}, {"NIFTI_TYPE_FLOAT64", 8, 'f'}, {"NIFTI_TYPE_INT8", 1, 's'},
    {"NIFTI_TYPE_UINT8", 1, 'u'},   {"NIFTI_TYPE_INT16", 2, 's'},   {"NIFTI_TYPE_UINT16", 2, 'u'},
    {"NIFTI_TYPE_INT32", 4, 's'},   {"NIFTI_TYPE_UINT32", 4, 'u'},  {"NIFTI_TYPE_INT64", 8, 's'},
    {"NIFTI_TYPE_UINT64", 8, 'u'},
};

// The value of a binary element of the type, in the array's byte order.
double binary_value(const unsigned char* p, const DataType& type, bool bigEndian) {
  // The element's bytes are copied into little-endian order, then assembled from the highest byte
  // down into word.
  unsigned char ordered[8];
  for (std::size_t k = 0; k < type.bytes; ++k) {
    ordered[k] = p[bigEndian ? type.bytes - 1 - k : k];  // to little-endian
  }
  std::uint64_t word = 0;
  for (std::size_t k = type.bytes; k-- > 0;) word = (word << 8) | ordered[k];
  if (type.kind == 'f') {
    if (type.bytes == 4) {
      const auto narrow = static_cast<std::uint32_t>(word);
      float value;
      std::memcpy(&value, &narrow, sizeof value);
      return value;
    }
    double value;
    std::memcpy(&value, &word, sizeof value);
    return value;
  }
  if (type.kind == 'u') return static_cast<double>(word);
  // Sign extension for the signed kinds: INT16 bytes FF FE in little-endian order give word
  // 0xFEFF; shifting left by 48 and arithmetically back right by 48 gives -257.
  const unsigned shift = static_cast<unsigned>(64 - 8 * type.bytes);
  return static_cast<double>(static_cast<std::int64_t>(word << shift) >> shift);
}

// The 6-bit value of a character of the standard Base64 alphabet, or -1 for any other;
// binary_bytes handles white space and '=' before calling.
int base64_digit(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Seventeen significant digits show a double exactly enough to tell it apart, so a bad vertex
// number such as 2.5 or 1e+20 is quoted as read.
std::string value_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Holds references to the array text and the path, so both must outlive the reader; number is the
// array's 0-based position among all DataArrays, for messages.
class ArrayReader {
 public:
  ArrayReader(const DataArrayText& array, int number, const std::string& path)
      : array_(array), number_(number), path_(path) {}

  // A line of 0 stands for the line of the DataArray start tag.
  [[noreturn]] void fail(const std::string& what, std::size_t line = 0) const {
    throw EegscanError(ErrorKind::file, path_ + ", line " + std::to_string(line ? line : array_.line) +
                                            ": DataArray " + std::to_string(number_) + " (" +
                                            array_.attribute("Intent") + "): " + what);
  }

  // The array's Dim0 x 3 values, row-major.
  std::vector<double> values(std::size_t* rows) const {
    // Shape, order and type are all checked before any Data is decoded.
    if (array_.attribute("Dimensionality") != "2") {
      fail("Dimensionality is '" + array_.attribute("Dimensionality").substr(0, 20) +
           "'; a pointset and triangles are Dim0 x 3 (Dimensionality 2)");
    }
    // Dim0 may be 0, giving no values; read_gifti_surface refuses zero triangle rows itself.
    const std::size_t nRows = dimension("Dim0");
    if (dimension("Dim1") != 3) {
      fail("Dim1 is " + array_.attribute("Dim1").substr(0, 20) + "; a pointset and triangles have 3 columns");
    }
    const std::string order = array_.attribute("ArrayIndexingOrder");
    if (order != "RowMajorOrder" && order != "ColumnMajorOrder") {
      fail("ArrayIndexingOrder '" + order.substr(0, 40) + "' is neither RowMajorOrder nor ColumnMajorOrder");
    }
    const DataType& type = data_type();
    const std::string encoding = array_.attribute("Encoding");
    // dimension() caps Dim0 at INT32_MAX, so 3 x Dim0 and its byte count (at most 8 per value) fit
    // in size_t.
    const std::size_t count = 3 * nRows;
    std::vector<double> values;
    if (encoding == "ASCII") {
      values = ascii_values(count, type);
    } else if (encoding == "Base64Binary" || encoding == "GZipBase64Binary") {
      const std::string endian = array_.attribute("Endian");
      if (endian != "LittleEndian" && endian != "BigEndian") {
        fail("Endian '" + endian.substr(0, 40) + "' is neither LittleEndian nor BigEndian");
      }
      const std::vector<unsigned char> raw =
          binary_bytes(count * type.bytes, encoding == "GZipBase64Binary");
      values.resize(count);
      for (std::size_t k = 0; k < count; ++k) {
        values[k] = binary_value(&raw[k * type.bytes], type, endian == "BigEndian");
      }
    } else if (encoding == "ExternalFileBinary") {
      fail("its data is in another file (ExternalFileBinary), which is not read; write the "
           "surface with its data inside the .gii file");
    } else {
      fail("Encoding '" + encoding.substr(0, 40) + "' is none of ASCII, Base64Binary and GZipBase64Binary");
    }
    // Column-major data stores all of column 0, then columns 1 and 2: for two rows, x0 x1 y0 y1 z0
    // z1 becomes x0 y0 z0 x1 y1 z1.
    if (order == "ColumnMajorOrder") {
      std::vector<double> rowMajor(count);
      for (std::size_t r = 0; r < nRows; ++r) {
        for (std::size_t c = 0; c < 3; ++c) rowMajor[3 * r + c] = values[r + c * nRows];
      }
      values.swap(rowMajor);
    }
    // Checked after reordering, so k and its row are row-major positions.
    for (std::size_t k = 0; k < count; ++k) {
      if (!std::isfinite(values[k])) {
        fail("value " + std::to_string(k) + " (row " + std::to_string(k / 3) + ", 0-based) is not finite");
      }
    }
    *rows = nRows;
    return values;
  }

 private:
  // from_chars takes only digits here (no sign, no white space) and must consume the whole text;
  // the INT32_MAX cap keeps the products made from the count in range.
  std::size_t dimension(const char* name) const {
    const std::string text = array_.attribute(name);
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() || error != std::errc() ||
        value > std::size_t{std::numeric_limits<std::int32_t>::max()}) {
      fail(std::string(name) + " '" + text.substr(0, 20) + "' is not a count");
    }
    return value;
  }

  const DataType& data_type() const {
    const std::string name = array_.attribute("DataType");
    for (const DataType& type : kDataTypes) {
      if (name == type.name) return type;
    }
    // fail never returns, so the function needs no return after the loop.
    fail("DataType '" + name.substr(0, 40) + "' is not a numeric NIFTI_TYPE");
  }

  std::vector<double> ascii_values(std::size_t count, const DataType& type) const {
    const std::string& text = array_.data;
    // Each value takes a character and a separator: a count beyond that is
    // refused before the values are allocated.
    if (count > (text.size() + 1) / 2) fail(too_few(text.size()) , array_.dataLine);
    // The check above bounds this reservation by about half the Data length: three values need at
    // least "1 2 3", five characters, and (5 + 1) / 2 = 3 passes.
    std::vector<double> values;
    values.reserve(count);
    // Counts newlines so that each error names the line of the offending token.
    std::size_t line = array_.dataLine;
    std::size_t k = 0;
    while (k < text.size()) {
      const char c = text[k];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        if (c == '\n') ++line;
        ++k;
        continue;
      }
      const std::size_t start = k;
      while (k < text.size() && text[k] != ' ' && text[k] != '\t' && text[k] != '\r' && text[k] != '\n') ++k;
      const std::string_view token(text.data() + start, k - start);
      // A surplus value is refused at its first extra token, before it is parsed.
      if (values.size() == count) {
        fail("more values than Dim0 x 3 = " + std::to_string(count) + " in its Data", line);
      }
      double value = 0.0;
      if (!parse_finite_number(token, &value)) {
        fail("the value " + quoted_token(token) + " is not a finite number", line);
      }
      // For the integer kinds a value such as 2.5 is refused, while 3.0 is accepted.
      if (type.kind != 'f' && value != std::floor(value)) {
        fail("the value " + quoted_token(token) + " is not a whole number, as " + type.name + " holds", line);
      }
      values.push_back(value);
    }
    // Too few values are only known once the text is used up; line is then the last line of the
    // Data.
    if (values.size() != count) {
      fail("its Data holds " + std::to_string(values.size()) + " values, not Dim0 x 3 = " +
               std::to_string(count), line);
    }
    return values;
  }

  // Recomputes 3 x Dim0 from the attribute; both ascii_values and binary_bytes use it for their
  // early refusal.
  std::string too_few(std::size_t characters) const {
    return "Dim0 x 3 = " + std::to_string(3 * dimension("Dim0")) + " values cannot fit in its " +
           std::to_string(characters) + " characters of Data";
  }

  // The bytes of a Base64 (and, when compressed, zlib or gzip) Data: exactly
  // `expected` of them.
  std::vector<unsigned char> binary_bytes(std::size_t expected, bool compressed) const {
    const std::string& text = array_.data;
    // Every 4 Base64 characters carry 3 bytes, and deflate expands at most
    // 1032-fold: larger counts cannot come from this Data.
    const std::size_t decodedBound = text.size() / 4 * 3 + 3;
    // The 1024 bytes of slack leave room for the stream's header and trailer; for 8 Base64
    // characters the bound is 9 bytes, or 1032 x 9 + 1024 = 10312 when compressed.
    const double bound = compressed ? 1032.0 * decodedBound + 1024.0 : double(decodedBound);
    if (double(expected) > bound) fail(too_few(text.size()), array_.dataLine);
    std::vector<unsigned char> decoded;
    // Uncompressed, decoded can pass expected by at most the 3 bytes of one group before the check
    // below refuses it, so the buffer never grows.
    decoded.reserve(compressed ? decodedBound : expected + 3);
    std::size_t line = array_.dataLine;
    std::uint32_t group = 0;
    int filled = 0;
    int padding = 0;
    for (const char c : text) {
      if (c == '\n') ++line;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      // Padding is counted, and any Base64 digit after it is refused below.
      if (c == '=') {
        ++padding;
        continue;
      }
      const int digit = base64_digit(static_cast<unsigned char>(c));
      if (digit < 0 || padding > 0) {
        fail("its Base64 Data holds " + quoted_token(std::string_view(&c, 1)) +
             (padding > 0 ? " after the closing '='" : ", not a Base64 character"), line);
      }
      // Each digit adds 6 bits; after four digits the 24 bits are split into three bytes, most
      // significant first.
      group = (group << 6) | static_cast<std::uint32_t>(digit);
      if (++filled == 4) {
        decoded.push_back(static_cast<unsigned char>(group >> 16));
        decoded.push_back(static_cast<unsigned char>(group >> 8));
        decoded.push_back(static_cast<unsigned char>(group));
        group = 0;
        filled = 0;
      }
      if (!compressed && decoded.size() > expected) {
        fail("its Data holds more than Dim0 x 3 values (" + std::to_string(expected) + " bytes)", line);
      }
    }
    // filled is the number of digits in an incomplete last group. One digit is only 6 bits, not a
    // byte; padding, when present, must complete the group to four characters, such as two digits
    // followed by two '='. An unpadded tail of two or three digits is accepted.
    if (filled == 1 || (padding != 0 && (filled == 0 || padding != 4 - filled))) {
      fail("its Base64 Data ends in the middle of a group", line);
    }
    // Two leftover digits carry 12 bits, one byte plus 4 dropped bits; three carry 18 bits, two
    // bytes plus 2 dropped bits.
    if (filled == 2) decoded.push_back(static_cast<unsigned char>(group >> 4));
    if (filled == 3) {
      decoded.push_back(static_cast<unsigned char>(group >> 10));
      decoded.push_back(static_cast<unsigned char>(group >> 2));
    }
    // The decoded bytes are then a zlib or gzip stream, whose exact output size inflated checks.
    if (compressed) return inflated(decoded, expected, line);
    if (decoded.size() != expected) {
      fail("its Data holds " + std::to_string(decoded.size()) + " bytes, not the " +
               std::to_string(expected) + " of Dim0 x 3 values", line);
    }
    return decoded;
  }

  std::vector<unsigned char> inflated(std::vector<unsigned char>& compressed, std::size_t expected,
                                      std::size_t line) const {
    std::vector<unsigned char> out(expected + 1);  // one byte more tells a longer stream
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream stream{};
    // 15 + 32: a zlib or a gzip header, told apart by zlib.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) throw std::bad_alloc();
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::size_t produced = 0;
    int status = Z_OK;
    // avail_out is 32 bits: large arrays are inflated in pieces.
    while (status == Z_OK && produced < out.size()) {
      const std::size_t piece = std::min<std::size_t>(out.size() - produced, 1u << 30);
      stream.next_out = out.data() + produced;
      stream.avail_out = static_cast<uInt>(piece);
      status = inflate(&stream, Z_NO_FLUSH);
      // Adds what inflate wrote into this piece.
      produced += piece - stream.avail_out;
      // Z_BUF_ERROR with all input used means no further progress is possible; the size checks
      // below report the short stream.
      if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the input ended early
    }
    // Taken before inflateEnd ends the stream.
    const std::string reason = stream.msg != nullptr ? stream.msg : "bad data";
    inflateEnd(&stream);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    // Z_OK and Z_BUF_ERROR get through here: they mean the output filled up or the input ran out,
    // which the size checks below tell apart.
    if (status != Z_STREAM_END && status != Z_OK && status != Z_BUF_ERROR) {
      fail("its compressed Data is corrupt (zlib: " + reason + ")", line);
    }
    // Filling the extra byte means the stream decompresses to more than expected.
    if (produced > expected) {
      fail("its Data holds more than Dim0 x 3 values (" + std::to_string(expected) + " bytes)", line);
    }
    // The stream must have ended and produced exactly the expected size.
    if (status != Z_STREAM_END || produced != expected) {
      fail("its compressed Data gives " + std::to_string(produced) + " bytes" +
               (status != Z_STREAM_END ? " before it breaks off" : "") + ", not the " +
               std::to_string(expected) + " of Dim0 x 3 values", line);
    }
    // Drops the probe byte.
    out.resize(expected);
    return out;
  }

  const DataArrayText& array_;
  int number_;
  const std::string& path_;
};

}  // namespace

// Picks the one pointset and the one triangle array; k counts every DataArray, including skipped
// ones, and matches ArrayReader's number.
SurfaceArrays read_gifti_surface(std::string_view bytes, const std::string& path) {
  const std::vector<DataArrayText> arrays = parse_data_arrays(bytes, path);
  int points = -1;
  int triangles = -1;
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    const std::string intent = arrays[k].attribute("Intent");
    // slot points at the index that the Intent selects; arrays of any other Intent are skipped.
    int* slot = intent == "NIFTI_INTENT_POINTSET" ? &points
                : intent == "NIFTI_INTENT_TRIANGLE" ? &triangles
                                                    : nullptr;
    if (slot == nullptr) continue;
    if (*slot >= 0) {
      throw EegscanError(ErrorKind::file,
                         path + ", line " + std::to_string(arrays[k].line) + ": a second " + intent +
                             " DataArray (the first is at line " +
                             std::to_string(arrays[*slot].line) + "); one surface per file is read");
    }
    *slot = static_cast<int>(k);
  }
  // When both are missing, the message names the pointset.
  if (points < 0 || triangles < 0) {
    throw EegscanError(ErrorKind::file,
                       path + ": no DataArray of Intent " +
                           (points < 0 ? "NIFTI_INTENT_POINTSET" : "NIFTI_INTENT_TRIANGLE") +
                           "; a GIfTI surface has a pointset and triangles (this may be data "
                           "on a surface, such as a shape or functional file)");
  }
  SurfaceArrays mesh;
  std::size_t nVertices = 0;
  std::size_t nFaces = 0;
  // The pointset is decoded first so that nVertices is known when the vertex numbers are checked.
  mesh.vertices = ArrayReader(arrays[points], points, path).values(&nVertices);
  const ArrayReader faceReader(arrays[triangles], triangles, path);
  const std::vector<double> faces = faceReader.values(&nFaces);
  // With zero vertices but some triangles, every vertex number fails the range check below.
  if (nFaces == 0) faceReader.fail("the surface holds no triangles");
  mesh.faces.resize(faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    // The negated form also refuses NaN; 2.0 passes, while 2.5 and -1 fail.
    if (!(faces[k] >= 0.0 && faces[k] < double(nVertices) && faces[k] == std::floor(faces[k]))) {
      faceReader.fail("triangle " + std::to_string(k / 3) + " (0-based) names vertex " +
                      value_text(faces[k]) + ", not a vertex number in [0, " +
                      std::to_string(nVertices) + ")");
    }
    // Exact, since the value is whole and below nVertices, itself at most INT32_MAX.
    mesh.faces[k] = static_cast<std::int64_t>(faces[k]);
  }
  return mesh;
}

}  // namespace eegscan
