// Fixtures of the tests of file readers: a fresh folder for the files a test
// writes, and the message of the file error a call throws.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/error_kind.h"

namespace eegscan {

// A fresh folder below /tmp, removed with its files at the end of the test.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "eegscan-test") {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(&pattern[0]) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes bytes to the file name in the folder; returns its path.
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The message of the file error that call() throws; fails when it throws
// none or another kind.
template <class Call>
std::string file_error(Call&& call) {
  try {
    call();
  } catch (const EegscanError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::file) << error.what();
    return error.what();
  }
  ADD_FAILURE() << "no error";
  return "";
}

}  // namespace eegscan
