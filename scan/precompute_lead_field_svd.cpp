/*
 * Builds the lead-field SVD store: each worker computes a grid point's shell-model lead field into
 * its PointDecomposition's U, decomposes it in place and encodes U, V and w as that point's
 * record, while write_store_blocks runs the blocks in order and shows the lines.
 */
#include "scan/precompute_lead_field_svd.h"

#include <memory>

#include "scan/grid_lead_field.h"
#include "scan/point_decomposition.h"
#include "scan/write_store_blocks.h"

namespace eegscan {

namespace {

struct PrecomputeWorker {
  PrecomputeWorker(const int* siteIndex, int nSensors, const Point3* CoG)
      : leadField(siteIndex, nSensors, CoG), point(nSensors) {}
  GridLeadField leadField;
  PointDecomposition point;  // U holds the lead field, then its left singular vectors
};

}  // namespace

void precompute_lead_field_svd(const int* siteIndex, int nSensors, const Point3* CoG,
                               long nPoints, const Point3* R, const std::string& path,
                               const ScanPrinter& print) {
  // Passing R as the lines makes each point's " R :" line appear before its block is written.
  write_store_blocks(
      path, nSensors, nPoints, R, print,
      [&] { return std::make_unique<PrecomputeWorker>(siteIndex, nSensors, CoG); },
      [&](PrecomputeWorker& state, long p, unsigned char* record) {
        PointDecomposition& point = state.point;
        state.leadField.compute(R[p], point.U());
        decompose_lead_field(point.U(), point);
        encode_store_record(point.U(), point.V(), point.w, record);
      });
}

}  // namespace eegscan
