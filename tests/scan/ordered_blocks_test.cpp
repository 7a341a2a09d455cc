// The ordered blocks of the scans under a Ctrl-C: commits stay in grid
// order and stop soon after the stop, on every number of workers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/error_kind.h"
#include "common/interrupt.h"
#include "scan/ordered_blocks.h"
#include "tests/common/poll_scope.h"

using namespace eegscan;

namespace {

TEST(Interrupt, OrderedBlocksCommitNothingAfterTheStop) {
  for (int nWorkers : {1, 2, 3}) {
    PollScope scope(3);
    std::vector<long> committed;
    try {
      run_ordered_blocks(
          1000, nWorkers, 4, [](long) {},
          [](int, long) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); },
          [&](long block) { committed.push_back(block); });
      ADD_FAILURE() << "not interrupted with " << nWorkers << " workers";
    } catch (const EegscanError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::interrupted);
    }
    // Commits stay in order and stop early.
    for (std::size_t k = 0; k < committed.size(); ++k) EXPECT_EQ(committed[k], static_cast<long>(k));
    EXPECT_LT(committed.size(), 100u) << nWorkers << " workers";
  }
}

}  // namespace
