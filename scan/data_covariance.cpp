#include "scan/data_covariance.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "common/interrupt.h"
#include "common/parallel_for.h"
#include "common/simd.h"
#include "common/thread_count.h"
#include "common/thread_team.h"

namespace eegscan {

namespace {

constexpr int kRowsPerTile = 8;
constexpr int kColumnsPerTile = 2 * kLanes;
// Samples per block: a block of 128 sensors is 128 KiB, read from the
// cache by every tile after the first.
constexpr long kBlockSamples = kCovarianceBlockSamples;
constexpr long kBlocksPerCheck = 16;

// A tile of pairs (i, j), i in [row, row + kRowsPerTile), j in [column,
// column + kColumnsPerTile). Tiles at the last rows or columns are moved back
// so that they end at the last sensor (a whole tile is always read); each
// pair is written by the one tile that owns it: rows from ownRow, columns
// from ownColumn, the nominal starts before the move.
struct Tile {
  int row, column;
  int ownRow, ownColumn;
};

// Running sums of one tile, kept from one block of samples to the next.
struct TileSums {
  double values[kRowsPerTile][kColumnsPerTile];
};

// Adds to the tile's sums the products of samples [0, count) of the block
// (sample t at block + t * leadingDimension), in sample order: one pair per
// lane, each lane doing the scalar sequence sum = sum + x_i(t) x_j(t). A
// fixed tile size keeps all sums in registers.
EEGSCAN_SIMD_CLONES
void add_block_to_tile(const double* block, long leadingDimension, long count, const Tile& tile,
                       TileSums& sums) {
  Lanes low[kRowsPerTile], high[kRowsPerTile];
  for (int r = 0; r < kRowsPerTile; ++r) {
    low[r] = LANES_LOAD(sums.values[r]);
    high[r] = LANES_LOAD(sums.values[r] + kLanes);
  }
  const double* x = block;
  for (long t = 0; t < count; ++t, x += leadingDimension) {
    const Lanes xLow = LANES_LOAD(x + tile.column);
    const Lanes xHigh = LANES_LOAD(x + tile.column + kLanes);
    for (int r = 0; r < kRowsPerTile; ++r) {
      const Lanes xi = LANES_BROADCAST(x[tile.row + r]);
      low[r] = low[r] + xi * xLow;
      high[r] = high[r] + xi * xHigh;
    }
  }
  for (int r = 0; r < kRowsPerTile; ++r) {
    LANES_STORE(sums.values[r], low[r]);
    LANES_STORE(sums.values[r] + kLanes, high[r]);
  }
}

// Tiles covering every pair on and above the diagonal of `width` sensors
// (width >= kColumnsPerTile), row by row.
std::vector<Tile> upper_tiles(int width) {
  std::vector<Tile> tiles;
  for (int ownRow = 0; ownRow < width; ownRow += kRowsPerTile) {
    for (int ownColumn = ownRow / kColumnsPerTile * kColumnsPerTile; ownColumn < width;
         ownColumn += kColumnsPerTile) {
      tiles.push_back({std::min(ownRow, width - kRowsPerTile),
                       std::min(ownColumn, width - kColumnsPerTile), ownRow, ownColumn});
    }
  }
  return tiles;
}

// Cov from the tiles' sums, each pair divided once by nSamples.
void write_covariance(const std::vector<Tile>& tiles, const std::vector<TileSums>& sums,
                      int nSensors, long nSamples, const MutableMatrixView& Cov) {
  const double divisor = static_cast<double>(nSamples);
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    const Tile& tile = tiles[k];
    for (int i = tile.ownRow; i < std::min(tile.ownRow + kRowsPerTile, nSensors); ++i) {
      for (int j = std::max(i, tile.ownColumn);
           j < std::min(tile.ownColumn + kColumnsPerTile, nSensors); ++j) {
        Cov(j, i) = sums[k].values[i - tile.row][j - tile.column] / divisor;
        Cov(i, j) = Cov(j, i);
      }
    }
  }
}

// The covariance of nSamples samples of nSensors sensors that
// block(share, first, count, copy) hands out a block at a time: a pointer to
// sample `first` and the distance between samples, with at least
// kColumnsPerTile values readable per sample (copy: scratch of the calling
// share, kBlockSamples samples of max(nSensors, kColumnsPerTile) values).
template <class Block>
void covariance_of_blocks(int nSensors, long nSamples, Block&& block, const MutableMatrixView& Cov) {
  const int width = std::max(nSensors, kColumnsPerTile);
  const std::vector<Tile> tiles = upper_tiles(width);
  std::vector<TileSums> sums(tiles.size(), TileSums{});

  // Each thread takes a share of the tiles and walks through all samples in
  // blocks, every tile of its share on one block before the next block, so
  // a block is read from memory once per thread. The sums do not depend on
  // the shares: each pair is one lane's sequence over all samples.
  const int nShares = static_cast<int>(std::min<std::size_t>(thread_count(), tiles.size()));
  parallel_for(nShares, 1, [&](long shareBegin, long shareEnd) {
    for (long share = shareBegin; share < shareEnd; ++share) {
      const std::size_t first = tiles.size() * share / nShares;
      const std::size_t last = tiles.size() * (share + 1) / nShares;
      std::vector<double> copy(static_cast<std::size_t>(width) * kBlockSamples, 0.0);
      for (long t0 = 0; t0 < nSamples; t0 += kBlockSamples) {
        const long count = std::min(kBlockSamples, nSamples - t0);
        long leadingDimension = 0;
        const double* x = block(static_cast<int>(share), t0, count, copy.data(), &leadingDimension);
        for (std::size_t k = first; k < last; ++k) {
          add_block_to_tile(x, leadingDimension, count, tiles[k], sums[k]);
        }
        // Ctrl-C every few milliseconds; a share stops when another failed.
        if ((t0 / kBlockSamples) % kBlocksPerCheck == kBlocksPerCheck - 1) {
          if (stop_requested()) return;
          interruption_point();
        }
      }
    }
  });

  write_covariance(tiles, sums, nSensors, nSamples, Cov);
}

// A team's meeting point between chunks: wait() returns once every member
// arrived (true), or at once when a member gave up (false). The count of
// members is set by the calling thread once it knows how many threads
// started (run_team); until then everyone waits.
class ChunkBarrier {
 public:
  void set_members(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    members_ = count;
    changed_.notify_all();
  }
  int members() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return members_ > 0 || abandoned_; });
    return abandoned_ ? 0 : members_;
  }
  bool wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (abandoned_) return false;
    const long generation = generation_;
    if (++arrived_ == members_) {
      arrived_ = 0;
      ++generation_;
      changed_.notify_all();
      return true;
    }
    changed_.wait(lock, [&] { return generation_ != generation || abandoned_; });
    return !abandoned_;
  }
  void abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int members_ = 0, arrived_ = 0;
  long generation_ = 0;
  bool abandoned_ = false;
};

// Blocks per chunk of data_covariance_of_blocks: a chunk (2 MiB at 128
// sensors) is made by all threads together, each block once, then every
// thread runs its tiles over all of it; about a millisecond of work per
// thread between two meetings.
constexpr long kChunkBlocks = 16;

}  // namespace

void data_covariance(const MatrixView& samples, const MutableMatrixView& Cov) {
  const int nSensors = static_cast<int>(samples.rows);
  covariance_of_blocks(
      nSensors, samples.columns,
      [&](int, long first, long count, double* copy, long* leadingDimension) {
        const double* block = samples.data + first * samples.leadingDimension;
        if (nSensors >= kColumnsPerTile) {
          *leadingDimension = samples.leadingDimension;
          return block;
        }
        // Fewer sensors than a tile is wide: a zero-padded copy of
        // kColumnsPerTile rows, whose extra pairs are dropped.
        for (long t = 0; t < count; ++t) {
          std::copy(block + t * samples.leadingDimension,
                    block + t * samples.leadingDimension + nSensors, copy + t * kColumnsPerTile);
        }
        *leadingDimension = kColumnsPerTile;
        return static_cast<const double*>(copy);
      },
      Cov);
}

void data_covariance_of_blocks(int nSensors, long nSamples, const SampleBlocks& blocks,
                               const MutableMatrixView& Cov) {
  const int width = std::max(nSensors, kColumnsPerTile);
  const std::vector<Tile> tiles = upper_tiles(width);
  std::vector<TileSums> sums(tiles.size(), TileSums{});
  const long nBlocks = (nSamples + kBlockSamples - 1) / kBlockSamples;
  const long nChunks = (nBlocks + kChunkBlocks - 1) / kChunkBlocks;
  const std::size_t blockValues = static_cast<std::size_t>(width) * kBlockSamples;
  // Zeroed once: rows nSensors .. width - 1 stay zero.
  std::vector<double> chunks[2] = {std::vector<double>(blockValues * kChunkBlocks, 0.0),
                                   std::vector<double>(blockValues * kChunkBlocks, 0.0)};
  ChunkBarrier barrier;

  // Member `share` of `members`: makes the chunk's blocks share, share +
  // members, ..., meets the others, then adds every block of the chunk to
  // its own tiles. Chunk c + 1 goes to the other buffer; chunk c + 2 (this
  // buffer again) is made only after the meeting of chunk c + 1, which every
  // member reaches after its tiles are done with chunk c.
  auto member = [&](int share) {
    const int members = barrier.members();
    if (members == 0 || share >= members) return;
    const std::size_t firstTile = tiles.size() * share / members;
    const std::size_t lastTile = tiles.size() * (share + 1) / members;
    for (long c = 0; c < nChunks; ++c) {
      double* chunk = chunks[c % 2].data();
      const long firstBlock = c * kChunkBlocks;
      const long chunkBlocks = std::min(kChunkBlocks, nBlocks - firstBlock);
      for (long b = share; b < chunkBlocks; b += members) {
        const long first = (firstBlock + b) * kBlockSamples;
        blocks(share, first, std::min(kBlockSamples, nSamples - first), chunk + b * blockValues,
               width);
      }
      if (share == 0) interruption_point();
      if (stop_requested() || !barrier.wait()) return;
      for (long b = 0; b < chunkBlocks; ++b) {
        const long first = (firstBlock + b) * kBlockSamples;
        const long count = std::min(kBlockSamples, nSamples - first);
        for (std::size_t k = firstTile; k < lastTile; ++k) {
          add_block_to_tile(chunk + b * blockValues, width, count, tiles[k], sums[k]);
        }
      }
    }
  };
  // Whoever fails or is stopped lets the others go.
  auto guarded = [&](int share) {
    try {
      member(share);
    } catch (...) {
      barrier.abandon();
      throw;
    }
    if (stop_requested()) barrier.abandon();
  };
  const int nWorkers = static_cast<int>(std::min<std::size_t>(thread_count(), tiles.size())) - 1;
  run_team(
      nWorkers, [&](int index) { guarded(index + 1); },
      [&](int nStarted) {
        barrier.set_members(nStarted + 1);
        guarded(0);
      });
  write_covariance(tiles, sums, nSensors, nSamples, Cov);
}

}  // namespace eegscan
