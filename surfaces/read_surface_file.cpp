/*
 * Reads a surface file into memory once and passes its bytes to one format reader.
 * read_surface_file first refuses gzip data. It then takes the format from the lowercased
 * extension, and looks at the content only when the extension names no format. A format that is
 * still unknown ends in an error that lists supported_surface_formats(). Each reader gets the
 * bytes and the path, and its errors pass through unchanged.
 */
#include "surfaces/read_surface_file.h"

#include <string_view>

#include "common/error_kind.h"
#include "common/read_regular_file.h"
#include "surfaces/read_freesurfer_surface.h"
#include "surfaces/read_gifti_surface.h"
#include "surfaces/read_off_surface.h"
#include "surfaces/read_stl_surface.h"
#include "surfaces/read_tri_surface.h"

namespace eegscan {

namespace {

enum class SurfaceFormat { unknown, freesurfer, gifti, off, stl, tri };

// Only a dot after the last '/' counts, so 'dir.v2/lh' has no extension, while 'lh.white' gives
// '.white', which maps to unknown and leaves the choice to the content; ASCII letters are lowered,
// so '.STL' matches '.stl'.
std::string lower_extension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

SurfaceFormat format_from_extension(const std::string& extension) {
  if (extension == ".surf") return SurfaceFormat::freesurfer;
  if (extension == ".gii") return SurfaceFormat::gifti;
  if (extension == ".off") return SurfaceFormat::off;
  if (extension == ".stl") return SurfaceFormat::stl;
  if (extension == ".tri") return SurfaceFormat::tri;
  return SurfaceFormat::unknown;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The checks run in order: binary signatures first, then the binary STL size, then text tests on
// the first non-blank line after an optional UTF-8 byte order mark.
SurfaceFormat format_from_content(std::string_view bytes) {
  // Two FF bytes followed by a third byte of FE, FF or FD are taken as FreeSurfer.
  if (bytes.size() >= 3 && starts_with(bytes, "\xFF\xFF")) {
    const unsigned char third = static_cast<unsigned char>(bytes[2]);
    if (third == 0xFE || third == 0xFF || third == 0xFD) return SurfaceFormat::freesurfer;
  }
  // This runs before the text tests, so a binary STL whose header begins with 'solid' is still
  // classed as STL.
  if (is_binary_stl(bytes)) return SurfaceFormat::stl;
  std::string_view text = bytes;
  if (starts_with(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return SurfaceFormat::unknown;
  text.remove_prefix(first);
  if (starts_with(text, "<?xml") || starts_with(text, "<GIFTI") || starts_with(text, "<!DOCTYPE GIFTI")) {
    return SurfaceFormat::gifti;
  }
  const std::string_view line = text.substr(0, text.find('\n'));
  // The first word ends at a space, tab, CR or '#', so 'OFF# comment' still gives 'OFF'; the
  // matches below are case-sensitive.
  const std::string_view word = line.substr(0, line.find_first_of(" \t\r#"));
  if (word == "OFF" || word == "COFF" || word == "NOFF" || word == "CNOFF") return SurfaceFormat::off;
  if (word == "solid") return SurfaceFormat::stl;
  // A first line of digits alone, such as '642', is taken as a .tri vertex count; a sign, a
  // decimal point or a second number rules it out.
  const std::size_t end = line.find_last_not_of(" \t\r");
  const std::string_view trimmed = line.substr(0, end + 1);
  if (!trimmed.empty() && trimmed.find_first_not_of("0123456789") == std::string_view::npos) {
    return SurfaceFormat::tri;
  }
  return SurfaceFormat::unknown;
}

}  // namespace

const char* supported_surface_formats() {
  return "FreeSurfer binary triangle surfaces (.surf, lh.white, bem/*.surf), GIfTI .gii "
         "(ASCII, Base64Binary, GZipBase64Binary), OFF .off, STL .stl (binary or ASCII) "
         "and .tri";
}

SurfaceArrays read_surface_file(const std::string& path) {
  // The size cap is passed to read_regular_file, which refuses larger files before reading them.
  const std::string bytes = read_regular_file(path, kMaxSurfaceFileBytes, "surface file");
  // 1F 8B are the gzip magic bytes; this runs before any format choice, so a compressed file with
  // any extension gets this message.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
      static_cast<unsigned char>(bytes[1]) == 0x8B) {
    throw EegscanError(ErrorKind::file, path + ": gzip-compressed data; decompress it first");
  }
  SurfaceFormat format = format_from_extension(lower_extension(path));
  // The content is examined only when the extension names no format, so a file named .stl that
  // holds OFF text still goes to read_stl_surface.
  if (format == SurfaceFormat::unknown) format = format_from_content(bytes);
  switch (format) {
    case SurfaceFormat::freesurfer:
      return read_freesurfer_surface(bytes, path);
    case SurfaceFormat::gifti:
      return read_gifti_surface(bytes, path);
    case SurfaceFormat::off:
      return read_off_surface(bytes, path);
    case SurfaceFormat::stl:
      return read_stl_surface(bytes, path);
    case SurfaceFormat::tri:
      return read_tri_surface(bytes, path);
    // Breaks out to the throw below, the only path that returns no surface.
    case SurfaceFormat::unknown:
      break;
  }
  throw EegscanError(ErrorKind::file, path + ": cannot tell the format from the extension or the "
                                             "content; the supported formats are " +
                                             std::string(supported_surface_formats()));
}

}  // namespace eegscan
