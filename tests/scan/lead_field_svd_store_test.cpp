// The store's byte layout and its safe writing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/error_kind.h"
#include "scan/lead_field_svd_store.h"
#include "common/error_kind.h"

using namespace eegscan;

namespace fs = std::filesystem;

namespace {

// One folder per process under the temporary directory; create_directories does not fail when it
// exists, so every test reaches the same folder and removes it at its end.
std::string temporary_folder() {
  const fs::path folder = fs::temp_directory_path() / ("eegscan-store-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder.string();
}

// Reads the whole file; a path that cannot be opened yields an empty vector.
std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST(LeadFieldSvdStore, RecordIsURowsThenVRowsThenWLittleEndian) {
  const int nSensors = 4;
  // U as a window of a wider array, so rows are read through its leading
  // dimension.
  std::vector<double> Ustorage(6 * 3, -1.0), Vstorage(9);
  // The view starts one double into the storage with a leading dimension of 6, so U(i, c) lands at
  // Ustorage[1 + i + 6c] and the values the record needs are not contiguous.
  const MutableMatrixView U{Ustorage.data() + 1, nSensors, 3, 6};
  const MutableMatrixView V = matrix_view(Vstorage.data(), 3, 3);
  double w[3];
  // U gets 1 to 12 row by row, V 13 to 21, w 22 to 24: a record laid out as U rows, then V rows,
  // then w reads 1 to 24 in order.
  double next = 1.0;
  for (int i = 0; i < nSensors; ++i)
    for (int c = 0; c < 3; ++c) U(i, c) = next++;
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < 3; ++c) V(j, c) = next++;
  for (int c = 0; c < 3; ++c) w[c] = next++;

  // Three doubles (24 bytes) per sensor for U plus twelve doubles (96 bytes) for V and w; four
  // sensors give 192 bytes.
  ASSERT_EQ(store_record_bytes(nSensors), 24u * nSensors + 96u);
  std::vector<unsigned char> record(store_record_bytes(nSensors));
  encode_store_record(U, V, w, record.data());
  // 1.0 is 0x3FF0000000000000: the sign/exponent byte comes last.
  EXPECT_EQ(record[7], 0x3F);
  EXPECT_EQ(record[6], 0xF0);
  for (std::size_t k = 0; k < record.size() / 8; ++k) {
    double value;
    std::memcpy(&value, &record[8 * k], 8);  // this machine is little-endian
    EXPECT_EQ(value, static_cast<double>(k + 1));
  }

  std::vector<double> U2(nSensors * 3), V2(9);
  double w2[3];
  decode_store_record(record.data(), matrix_view(U2.data(), nSensors, 3), matrix_view(V2.data(), 3, 3),
                      w2);
  // U2 is column-major 4 x 3, so index 3 + 2 * 4 is row 3, column 2: the last U value, 12. V2[8]
  // is V(2, 2), 21, and w2[2] is 24.
  EXPECT_EQ(U2[3 + 2 * nSensors], 12.0);
  EXPECT_EQ(V2[8], 21.0);
  EXPECT_EQ(w2[2], 24.0);
}

TEST(LeadFieldSvdStore, FailedWriteLeavesTheOlderStoreAndNoTemporaryFile) {
  const std::string folder = temporary_folder();
  const std::string path = folder + "/store.bin";
  { std::ofstream(path, std::ios::binary) << "older"; }
  {
    // Until commit the older store keeps its bytes, as the checks below require.
    StoreWriter writer(path);
    const unsigned char bytes[3] = {1, 2, 3};
    writer.write(bytes, 3);
    // Abandoned without commit, as when a computation throws.
  }
  EXPECT_EQ(file_bytes(path), std::vector<unsigned char>({'o', 'l', 'd', 'e', 'r'}));
  // One entry in the folder: the store itself, so the abandoned writer left nothing beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  {
    StoreWriter writer(path);
    const unsigned char bytes[3] = {1, 2, 3};
    writer.write(bytes, 3);
    writer.commit();
  }
  EXPECT_EQ(file_bytes(path), std::vector<unsigned char>({1, 2, 3}));
  // Still one entry after commit: the new bytes replaced the store instead of landing next to it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

TEST(LeadFieldSvdStore, UnwritablePathsAndMisfitStoresAreRefused) {
  const std::string folder = temporary_folder();
  // A path whose parent folder is missing, and a path naming a folder, are both refused.
  EXPECT_THROW(StoreWriter{folder + "/missing/store.bin"}, EegscanError);
  EXPECT_THROW(StoreWriter{folder}, EegscanError);
  EXPECT_THROW((StoreReader{folder + "/absent.bin", 4, 1}), EegscanError);

  const std::string path = folder + "/store.bin";
  { std::ofstream(path, std::ios::binary) << std::string(384, 'x'); }
  EXPECT_NO_THROW((StoreReader{path, 4, 2}));   // two records of 4 sensors
  EXPECT_NO_THROW((StoreReader{path, 4, 1}));   // longer than needed
  EXPECT_THROW((StoreReader{path, 4, 3}), EegscanError);  // too short
  try {
    // Five sensors give 24 * 5 + 96 = 216 bytes per record; the error text must name both the file
    // size and the record size.
    StoreReader reader(path, 5, 1);  // 384 is not a whole number of 216-byte records
    FAIL();
  } catch (const EegscanError& error) {
    EXPECT_NE(std::string(error.what()).find("384"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("216"), std::string::npos);
  }
  fs::remove_all(folder);
}

// What a store path may name, from a table: the cases in which the writer
// refuses (and what it leaves as it was) and those in which it writes,
// through a link to the file it points to, keeping the replaced file's mode.
struct PathCase {
  const char* what;
  // Prepares the folder; returns the path handed to the writer.
  std::function<std::string(const std::string& folder)> prepare;
  // Whether the writer must throw EegscanError for this path.
  bool refused;
  // Checks the folder afterwards.
  std::function<void(const std::string& folder)> check;
};

// Yields 0 when stat fails, so a mode check on a missing file fails instead of reading garbage.
mode_t mode_of(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

void write_file(const std::string& path, const std::string& text, mode_t mode = 0644) {
  // The temporary stream is closed at the end of this statement, before chmod, so the mode given
  // here is the file's final mode whatever the umask.
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

const std::vector<unsigned char> kNew = {1, 2, 3};
const std::vector<unsigned char> kOlder = {'o', 'l', 'd', 'e', 'r'};

TEST(LeadFieldSvdStore, WhatAPathMayName) {
  const std::string longName(240, 'n');  // a legal name: the limit is 255 bytes
  const PathCase cases[] = {
      {"a file left by an earlier writer that was killed",
       [](const std::string& f) {
         // Leftovers named like writer temporaries, one even carrying this process's id; the
         // writer must still write the store.
         write_file(f + "/store.bin.partial-" + std::to_string(::getpid()) + "-0", "left");
         write_file(f + "/.eegscan-AAAAAA", "left");
         return f + "/store.bin";
       },
       false,
       [](const std::string& f) { EXPECT_EQ(file_bytes(f + "/store.bin"), kNew); }},
      {"a 240-byte file name",
       [&](const std::string& f) { return f + "/" + longName; }, false,
       [&](const std::string& f) { EXPECT_EQ(file_bytes(f + "/" + longName), kNew); }},
      // A null device of its own in the folder (a faulty writer must not be
      // able to replace the system's /dev/null); without the right to make
      // one, a FIFO stands in.
      {"a device",
       [](const std::string& f) {
         // Making a character device usually needs privilege; when mknod fails, a FIFO takes the
         // same name.
         if (::mknod((f + "/device").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
           EXPECT_EQ(::mkfifo((f + "/device").c_str(), 0644), 0);
         }
         return f + "/device";
       },
       true,
       [](const std::string& f) {
         const mode_t mode = mode_of(f + "/device");
         // Either kind is accepted, since which one exists depends on mknod; the check shows the
         // node was not replaced by a regular file.
         EXPECT_TRUE(S_ISCHR(mode) || S_ISFIFO(mode));
       }},
      {"a FIFO",
       [](const std::string& f) {
         EXPECT_EQ(::mkfifo((f + "/fifo").c_str(), 0644), 0);
         return f + "/fifo";
       },
       true, [](const std::string& f) { EXPECT_TRUE(S_ISFIFO(mode_of(f + "/fifo"))); }},
      {"a write-protected store (0444)",
       [](const std::string& f) {
         // A 0444 store is refused and keeps both its bytes and its mode.
         write_file(f + "/store.bin", "older", 0444);
         return f + "/store.bin";
       },
       true,
       [](const std::string& f) {
         EXPECT_EQ(file_bytes(f + "/store.bin"), kOlder);
         EXPECT_EQ(mode_of(f + "/store.bin") & 07777, 0444u);
       }},
      {"a store of mode 0640 keeps its mode",
       [](const std::string& f) {
         write_file(f + "/store.bin", "older", 0640);
         return f + "/store.bin";
       },
       false,
       [](const std::string& f) {
         EXPECT_EQ(file_bytes(f + "/store.bin"), kNew);
         EXPECT_EQ(mode_of(f + "/store.bin") & 07777, 0640u);
       }},
      {"a store of another user keeps its owner where the process may give it",
       [](const std::string& f) {
         write_file(f + "/store.bin", "older", 0664);
         // Giving a file to another owner needs root; otherwise only the bytes and mode are
         // checked.
         if (::geteuid() == 0) {
           EXPECT_EQ(::chown((f + "/store.bin").c_str(), 1234, 5678), 0);
         }
         return f + "/store.bin";
       },
       false,
       [](const std::string& f) {
         struct stat status;
         ASSERT_EQ(::stat((f + "/store.bin").c_str(), &status), 0);
         EXPECT_EQ(file_bytes(f + "/store.bin"), kNew);
         EXPECT_EQ(status.st_mode & 07777, 0664u);
         if (::geteuid() == 0) {
           EXPECT_EQ(status.st_uid, 1234u);
           EXPECT_EQ(status.st_gid, 5678u);
         }
       }},
      {"a relative link to a link to a store",
       [](const std::string& f) {
         fs::create_directory(f + "/data");
         write_file(f + "/data/store.bin", "older", 0600);
         // Relative targets resolve from the link's own folder: link to middle, middle to
         // data/store.bin under the case folder.
         fs::create_symlink("data/store.bin", f + "/middle");
         fs::create_symlink("middle", f + "/link");
         return f + "/link";
       },
       false,
       [](const std::string& f) {
         EXPECT_TRUE(fs::is_symlink(f + "/link"));
         EXPECT_TRUE(fs::is_symlink(f + "/middle"));
         EXPECT_EQ(file_bytes(f + "/data/store.bin"), kNew);
         EXPECT_EQ(mode_of(f + "/data/store.bin") & 07777, 0600u);
         // Both links stay links, the target gets the new bytes with its 0600 mode, and its folder
         // holds only the store afterwards.
         EXPECT_EQ(std::distance(fs::directory_iterator(f + "/data"), fs::directory_iterator()), 1);
       }},
      {"a link whose file does not exist yet",
       [](const std::string& f) {
         // An absolute link to a file that does not exist yet: the writer must create the target
         // and leave the link in place.
         fs::create_symlink(f + "/new.bin", f + "/link");
         return f + "/link";
       },
       false,
       [](const std::string& f) {
         EXPECT_TRUE(fs::is_symlink(f + "/link"));
         EXPECT_EQ(file_bytes(f + "/new.bin"), kNew);
       }},
      {"a link to a write-protected store",
       [](const std::string& f) {
         write_file(f + "/store.bin", "older", 0444);
         fs::create_symlink("store.bin", f + "/link");
         return f + "/link";
       },
       true, [](const std::string& f) { EXPECT_EQ(file_bytes(f + "/store.bin"), kOlder); }},
      {"a loop of links",
       [](const std::string& f) {
         // Each link names the other, so resolving the path cannot end.
         fs::create_symlink("b", f + "/a");
         fs::create_symlink("a", f + "/b");
         return f + "/a";
       },
       true, [](const std::string&) {}},
      {"a NUL character in the path",
       [](const std::string& f) { return f + "/store.bin" + std::string(1, '\0') + "x"; }, true,
       [](const std::string& f) { EXPECT_FALSE(fs::exists(f + "/store.bin")); }},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh subfolder that is removed afterwards, so no case sees another's
    // files.
    const std::string folder = temporary_folder() + "/case";
    fs::create_directories(folder);
    // Lists every path under the folder, sorted; taken after prepare, so only what the writer adds
    // shows up as new.
    const auto before = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path());
      std::sort(names.begin(), names.end());
      return names;
    };
    const std::string path = c.prepare(folder);
    const std::vector<std::string> namesBefore = before();
    // A case passes either by writing without a refusal expected, or by throwing EegscanError of
    // kind file; any other exception escapes and fails the test.
    try {
      StoreWriter writer(path);
      writer.write(kNew.data(), kNew.size());
      writer.commit();
      EXPECT_FALSE(c.refused) << "written";
    } catch (const EegscanError& error) {
      EXPECT_TRUE(c.refused) << error.what();
      EXPECT_EQ(error.kind(), ErrorKind::file);
    }
    c.check(folder);
    // Nothing of the writer's own stays behind: a refusal adds no file, a
    // write adds at most the store.
    std::vector<std::string> namesAfter = before();
    for (const std::string& name : namesAfter) {
      if (std::find(namesBefore.begin(), namesBefore.end(), name) == namesBefore.end()) {
        EXPECT_FALSE(c.refused) << "left " << name;
        // rfind with position 0 tests for the prefix: no new name may be one of the writer's own
        // temporary files.
        EXPECT_EQ(fs::path(name).filename().string().rfind(".eegscan-", 0), std::string::npos)
            << "left " << name;
      }
    }
    fs::remove_all(folder);
  }
}

TEST(LeadFieldSvdStore, NewStoreTakesTheUmasksMode) {
  const std::string folder = temporary_folder();
  // With umask 027 a new store is expected at 0640, so the writer's new file follows the umask;
  // the previous mask is saved for the tests that run after.
  const mode_t previous = ::umask(027);
  {
    StoreWriter writer(folder + "/new.bin");
    // A commit without any write still creates the store, here empty.
    writer.commit();
  }
  ::umask(previous);
  EXPECT_EQ(mode_of(folder + "/new.bin") & 07777, 0640u);
  fs::remove_all(folder);
}

}  // namespace
