// The reader's defences below the formats: which paths it refuses before
// reading, how it decodes bytes, and the unit it judges from a cap's size.
// The formats themselves are tested from Octave (test_read_electrodes.m).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error_kind.h"
#include "electrodes/electrode_text.h"
#include "electrodes/read_electrode_file.h"
#include "tests/common/file_fixtures.h"

using namespace eegscan;

namespace {

TEST(ReadRegularFile, RefusesWhatIsNotAnElectrodeFileBeforeReading) {
  TempFolder folder;
  const std::string fifo = folder.path() + "/cap.sfp";
  // If the reader opened this FIFO without checking its type first, the loop below would hang
  // instead of failing, so a stalled run points at this case.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would hang
  const std::string large = folder.path() + "/large.sfp";
  {
    // ftruncate grows the empty file to one byte over kMaxElectrodeFileBytes without writing any
    // data, so the case stays cheap however large the limit is, and the refusal has to come from
    // the size check rather than from reading.
    const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxElectrodeFileBytes) + 1), 0);  // sparse
    ::close(fd);
  }
  // The real file serves twice: as the readable baseline at the end, and as the prefix of the NUL
  // case, which differs from a readable path only by the embedded NUL and suffix.
  const std::string real = folder.file("real.sfp", "Cz 0 0 90\n");
  // Each path is paired with a fragment that the refusal message must contain; fragments are
  // matched as substrings, so the message may carry more text around them.
  const struct {
    std::string path;
    const char* why;
  } kCases[] = {
      {fifo, "FIFO"},
      {"/dev/zero", "character device"},
      {folder.path(), "folder"},
      {large, "larger than any electrode file"},
      {folder.path() + "/none.sfp", "no such file"},
      {real + std::string(1, '\0') + ".txt", "NUL character"},
      {"", "empty file name"},
  };
  // The message returned by file_error is searched for the case's fragment and printed when the
  // fragment is absent, so a path refused for the wrong reason still fails the check.
  for (const auto& bad : kCases) {
    const std::string message =
        file_error([&] { read_regular_file(bad.path, kMaxElectrodeFileBytes); });
    EXPECT_NE(message.find(bad.why), std::string::npos) << message;
  }
  EXPECT_EQ(read_regular_file(real, kMaxElectrodeFileBytes), "Cz 0 0 90\n");
}

// Cases whose why is null must decode to the given UTF-8 text; the others must throw an error
// whose message contains why. Building the inputs with std::string(pointer, length) keeps embedded
// NUL bytes that a plain literal would end at.
TEST(DecodeText, GivesUtf8FromEachEncodingAndRefusesBinary) {
  const std::string cz = "C\xC3\xA9";  // "Cé" in UTF-8
  const struct {
    std::string bytes;
    std::string text;  // expected UTF-8, or "" for an error
    const char* why;
  } kCases[] = {
      {"Cz 0 0 1\r\n", "Cz 0 0 1\r\n", nullptr},
      {"\xEF\xBB\xBF" + cz, cz, nullptr},                         // UTF-8 with a BOM
      {cz, cz, nullptr},                                          // UTF-8
      {std::string("C\xE9", 2), cz, nullptr},                     // Latin-1
      {std::string("\xFF\xFE" "C\0\xE9\0", 6), cz, nullptr},      // UTF-16 LE
      {std::string("\xFE\xFF\0C\0\xE9", 6), cz, nullptr},         // UTF-16 BE
      {std::string("\xFF\xFE" "=\xD8\0\xDE", 6), "\xF0\x9F\x98\x80", nullptr},  // a pair
      {std::string("\xFF\xFE\0\xD8", 4), "", "unpaired surrogate"},
      {std::string("\xFF\xFE" "C", 3), "", "odd number of bytes"},
      {std::string("\x1F\x8B\x08\0", 4), "", "gzip"},
      {std::string("Cz 0\0 0 1", 9), "", "binary content (byte 0x00 at offset 4)"},
      {"\x7F" "ELF\x02\x01", "", "binary content (byte 0x02"},
      {std::string("\xED\xA0\x80", 3), "\xC3\xAD\xC2\xA0\xC2\x80", nullptr},  // a surrogate in UTF-8: Latin-1
  };
  for (const auto& entry : kCases) {
    if (entry.why == nullptr) {
      EXPECT_EQ(decode_text(entry.bytes, "f.txt"), entry.text);
    } else {
      const std::string message = file_error([&] { decode_text(entry.bytes, "f.txt"); });
      EXPECT_NE(message.find(entry.why), std::string::npos) << message;
    }
  }
}

// CR LF, lone CR and lone LF each end a line; an empty line between two ends is kept, a last line
// with no end is kept, and an empty input gives no lines rather than one empty line.
TEST(SplitLines, TakesEveryLineEnd) {
  const std::vector<std::string_view> lines = split_lines("a\r\nb\rc\n\nd");
  EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "", "d"}));
  EXPECT_TRUE(split_lines("").empty());
}

// The same five points are scaled by each factor: 0.01 gives radius 0.09, judged metres; 1 gives
// 9, centimetres; 10 gives 90, millimetres; 1/9 (radius 1), 1000 (radius 9000) and 0.39 (radius
// 3.51) fit no unit and give an empty string.
TEST(UnitFromSize, TellsTheUnitOfAHeadSizedCap) {
  // Five electrodes on the upper half of a sphere of radius 9 cm.
  const std::vector<double> cm = {9, 0, 0, -9, 0, 0, 0, 9, 0, 0, -9, 0, 0, 0, 9};
  const struct {
    double scale;
    const char* unit;
  } kCases[] = {{0.01, "m"}, {1, "cm"}, {10, "mm"}, {1.0 / 9.0, ""}, {1000, ""}, {0.39, ""}};
  for (const auto& entry : kCases) {
    std::vector<double> scaled = cm;
    for (double& value : scaled) value *= entry.scale;
    EXPECT_EQ(unit_from_size(scaled), entry.unit) << entry.scale;
  }
  EXPECT_EQ(unit_from_size({90, 0, 0, -90, 0, 0}), "");  // too few to tell
}

TEST(ReadElectrodeFile, RefusesCoordinatesBeyondADouble) {
  TempFolder folder;
  const struct {
    const char* text;
    const char* why;
  } kCases[] = {
      {"Cz 0 0 90\nFz 0 1e400 60\n", "line 2: '1e400' is not a finite number"},
      {"Cz 0 0 90\nFz 0 -Inf 60\n", "line 2: '-Inf' is not a finite number"},
      {"Cz 0 0 90\nFz 0 0x10 60\n", "line 2: '0x10' is not a number"},
  };
  for (const auto& entry : kCases) {
    const std::string path = folder.file("cap.sfp", entry.text);
    const std::string message = file_error([&] { read_electrode_file(path); });
    EXPECT_NE(message.find(entry.why), std::string::npos) << message;
  }
  // Underflow is no fault: the value is (nearly) zero.
  const ElectrodeFile file =
      read_electrode_file(folder.file("tiny.sfp", "Cz 0 0 90\nFz 1e-400 60 60\nT8 90 0 0\n"));
  // Positions are stored three per electrode, so index 3 is Fz's x, the 1e-400 that underflowed.
  EXPECT_EQ(file.positions[3], 0.0);
}

TEST(ReadElectrodeFile, MutatedFilesGiveElectrodesOrTheFileError) {
  // Valid files of each format with bytes replaced, inserted or cut at
  // random (fixed seed): every outcome is electrodes or the file error,
  // never another exception or a crash.
  const struct {
    const char* extension;
    const char* text;
  } kFiles[] = {
      {".elc", "ReferenceLabel avg\nUnitPosition mm\nNumberPositions= 3\nPositions\nNz: 0 90 0\n"
               "0 0 90\n90 0 0\nLabels\nNz Cz T8\n"},
      {".tsv", "name\tx\ty\tz\nCz\t0\t0\t90\nT8\t90\tn/a\t0\n"},
      {".sfp", "FidNz 0 9 -2\nCz 0 0 9\nT8 9 0 0\nT7 -9 0 0\n"},
      {".elp", "FID Nz 90 90\nEEG Cz 0 0\nEEG T8 90 0\n"},
      {".ced", "Number\tlabels\ttheta\tradius\tX\tY\tZ\n1\tCz\t0\t0\t0\t0\t85\n"},
      {".csd", "// Site Theta Phi Radius X Y Z\nCz 0 90 1 0 0 1 1\n"},
      {".pos", "2\n1 Cz 0 0 9\n2 T8 9 0 0\nnasion 0 9 0\n"},
      {".hsp", "%F 0.09 0 0\n%F 0 0.08 0\n%F 0 -0.08 0\n2 3\n0.09 0 0\n0 0 0.1\n"},
      {".txt", "Site Theta Phi\nCz 0 0\nT8 90 0\n"},
  };
  // Edit bytes are drawn from this pool; sizeof minus one leaves out the literal's terminating NUL
  // so it is never chosen.
  const char kBytes[] = "0123456789.-+eE \t\n\r:=#/%abcXYZ\xC3\xA9\xFF";
  TempFolder folder;
  std::mt19937 random(17);
  int read = 0;
  for (const auto& file : kFiles) {
    for (int trial = 0; trial < 150; ++trial) {
      std::string text = file.text;
      // One to four edits per trial, each choosing a position, a byte and one of replace, insert
      // or cut. A cut can empty the text, and the loop then stops, since random() % text.size()
      // with an empty text would divide by zero.
      const int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        const char byte = kBytes[random() % (sizeof kBytes - 1)];
        switch (random() % 3) {
          case 0: text[at] = byte; break;
          case 1: text.insert(text.begin() + at, byte); break;
          default: text.resize(at); break;
        }
      }
      // The same file name is rewritten on each trial, keeping the format's extension.
      const std::string path = folder.file(std::string("mutated") + file.extension, text);
      try {
        const ElectrodeFile result = read_electrode_file(path);
        // A successful read must give at least one label and exactly three coordinates per label.
        EXPECT_EQ(result.positions.size(), 3 * result.labels.size());
        EXPECT_FALSE(result.labels.empty());
        ++read;
      } catch (const EegscanError& error) {
        // Any refusal must be of the file kind; another kind fails here, and other exception types
        // escape the try and fail the test.
        EXPECT_EQ(error.kind(), ErrorKind::file) << error.what();
      }
    }
  }
  EXPECT_GT(read, 0);  // some mutations leave a readable file
}

}  // namespace

