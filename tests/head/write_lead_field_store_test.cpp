// The store of a lead field: the sphere store's bytes for shell lead fields,
// and nothing left behind when a call is stopped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_workload.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "scan/precompute_lead_field_svd.h"
#include "scan/write_lead_field_store.h"
#include "shell/shell_lead_field.h"
#include "tests/common/poll_scope.h"

using namespace eegscan;

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<char> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// A folder named by the process id under the temp directory, created on construction and removed
// with its contents on destruction, so each test starts empty and leaves nothing behind.
struct StoreFolder {
  fs::path path = fs::temp_directory_path() / ("eegscan-store-" + std::to_string(::getpid()));
  StoreFolder() { fs::create_directories(path); }
  ~StoreFolder() { fs::remove_all(path); }
};

TEST(WriteLeadFieldStore, ShellLeadFieldsGiveTheSphereStoreBytes) {
  StoreFolder folder;
  const int nSensors = 17;
  const std::vector<Point3> cap = electrode_cap(nSensors);
  std::vector<Point3> grid = grid_in_head(300, 8);  // several blocks of points
  grid.push_back({0, 0, 0});
  grid.push_back({0.5 * cap[3].x, 0.5 * cap[3].y, 0.5 * cap[3].z});
  const long n = static_cast<long>(grid.size());
  const std::vector<double> capRows = point_rows(cap), gridRows = point_rows(grid);
  // Lead field of nSensors rows and three columns per grid point, filled by shell_lead_field.
  std::vector<double> L(nSensors * 3 * n);
  shell_lead_field(matrix_view(gridRows.data(), n, 3), matrix_view(capRows.data(), nSensors, 3),
                   matrix_view(L.data(), nSensors, 3 * n));
  // a.store comes from the lead field directly and b.store from precompute_lead_field_svd on the
  // same sensors and grid; the test requires their bytes to be equal.
  write_lead_field_store(matrix_view(static_cast<const double*>(L.data()), nSensors, 3 * n), (folder.path / "a.store").string());

  std::vector<int> sites(nSensors);
  for (int i = 0; i < nSensors; ++i) sites[i] = i;
  precompute_lead_field_svd(sites.data(), nSensors, cap.data(), n, grid.data(),
                            (folder.path / "b.store").string(), [](const std::string&) {});
  const std::vector<char> a = file_bytes(folder.path / "a.store");
  // Each grid point takes three 8-byte doubles per sensor plus 96 bytes: with 17 sensors that is
  // 408 + 96 = 504 bytes per point.
  EXPECT_EQ(a.size(), static_cast<std::size_t>(n) * (24 * nSensors + 96));
  EXPECT_TRUE(a == file_bytes(folder.path / "b.store"));
}

TEST(WriteLeadFieldStore, StoppedCallLeavesTheOlderStore) {
  StoreFolder folder;
  const fs::path path = folder.path / "old.store";
  { std::ofstream(path) << "older"; }
  std::vector<double> L(8 * 3 * 500, 1.0);
  for (std::size_t k = 0; k < L.size(); k += 7) L[k] = 2.0;
  {
    // The scope closes before the file checks, so they run without it.
    PollScope stop(0);
    EXPECT_EQ(error_kind_of([&] {
                write_lead_field_store(matrix_view(static_cast<const double*>(L.data()), 8, 3 * 500),
                                       path.string());
              }),
              ErrorKind::interrupted);
  }
  EXPECT_EQ(std::string(file_bytes(path).data(), 5), "older");
  // Exactly one entry remains in the folder, so the stopped write left no other file beside the
  // older store.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

}  // namespace
