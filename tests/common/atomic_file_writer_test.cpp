// The one safe writer on a full disk: a small tmpfs, where the kernel
// reports ENOSPC at the write, the flush or the close. The older file stays
// and nothing is left beside it. Needs root to mount; skipped otherwise.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/atomic_file_writer.h"
#include "common/error_kind.h"

using namespace eegscan;

namespace fs = std::filesystem;

namespace {

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(AtomicFileWriter, AFullDiskLeavesTheOlderFileAndNoTemporary) {
  std::string folder = (fs::temp_directory_path() / "eegscan-full-XXXXXX").string();
  ASSERT_NE(::mkdtemp(&folder[0]), nullptr);
  if (::geteuid() != 0 || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) {
    fs::remove(folder);
    GTEST_SKIP() << "cannot mount a small file system here (not root)";
  }
  const std::string path = folder + "/figure.png";
  { std::ofstream(path, std::ios::binary) << "older"; }
  // Larger than the file system, in pieces smaller than stdio's buffer and
  // in one piece beyond it, so that both the buffered and the direct write
  // meet the full disk.
  for (const std::size_t piece : {std::size_t(1000), std::size_t(1 << 20)}) {
    std::vector<unsigned char> bytes(piece, 7);
    try {
      AtomicFileWriter writer(path, "figure");
      for (std::size_t written = 0; written < (std::size_t(1) << 20); written += piece) {
        writer.write(bytes.data(), bytes.size());
      }
      writer.commit();
      ADD_FAILURE() << "a full disk raised no error";
    } catch (const EegscanError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::file);
      EXPECT_NE(std::string(error.what()).find("cannot write the figure '" + path + "'"),
                std::string::npos)
          << error.what();
    }
    EXPECT_EQ(file_text(path), "older");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
  ::umount(folder.c_str());
  fs::remove_all(folder);
}
