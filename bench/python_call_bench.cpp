// _eegscan_bench: the reference side of the Python call-overhead benchmark
// (bench/python_overhead.py). It builds the scan benchmark's workload and
// times the core scan exactly as BM_tressin does (scan_bench.cpp), so the
// Python script can compare eegscan.tressin, called from Python on the same
// arrays, against it in the same run.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_workload.h"
#include "scan/grid_music_scan.h"

using namespace eegscan;

namespace py = pybind11;

namespace {

const ScanWorkload& cached_workload(int nSensors, long nPoints, int nSamples) {
  static std::map<std::tuple<int, long, int>, ScanWorkload> cache;
  const auto key = std::make_tuple(nSensors, nPoints, nSamples);
  auto found = cache.find(key);
  if (found == cache.end()) {
    found = cache.emplace(key, scan_workload(nSensors, nPoints, nSamples)).first;
  }
  return found->second;
}

// A 3 x n column-major array of n points (MATLAB's one point per column).
py::array_t<double> point_columns(const std::vector<Point3>& points) {
  py::array_t<double, py::array::f_style> out({static_cast<py::ssize_t>(3),
                                               static_cast<py::ssize_t>(points.size())});
  for (std::size_t i = 0; i < points.size(); ++i) {
    out.mutable_data()[3 * i] = points[i].x;
    out.mutable_data()[3 * i + 1] = points[i].y;
    out.mutable_data()[3 * i + 2] = points[i].z;
  }
  return out;
}

py::dict workload(int nSensors, long nPoints, int nSamples) {
  const ScanWorkload& w = cached_workload(nSensors, nPoints, nSamples);
  py::array_t<double, py::array::f_style> samples({static_cast<py::ssize_t>(nSensors),
                                                   static_cast<py::ssize_t>(nSamples)});
  std::copy(w.samples.begin(), w.samples.end(), samples.mutable_data());
  py::dict out;
  out["CoG"] = point_columns(w.CoG);
  out["R"] = point_columns(w.R);
  out["v"] = samples;
  return out;
}

// Seconds of one core scan (music_scan with EPSILON 0.9 and no printing).
double time_core_scan(int nSensors, long nPoints, int nSamples) {
  const ScanWorkload& w = cached_workload(nSensors, nPoints, nSamples);
  std::vector<double> V1(w.nPoints), V2(w.nPoints);
  const ScanPrinter silent = [](const std::string&) {};
  py::gil_scoped_release release;
  const auto start = std::chrono::steady_clock::now();
  shell_grid_music_scan(w.siteIndex.data(), w.nSensors, w.CoG.data(), w.nPoints, w.R.data(),
                        matrix_view(w.samples.data(), w.nSensors, w.nSamples), V1.data(), V2.data(),
                        0.9, silent);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

PYBIND11_MODULE(_eegscan_bench, m) {
  m.def("workload", &workload, "CoG (3 x nSensors), R (3 x nPoints) and v of the scan benchmark");
  m.def("time_core_scan", &time_core_scan, "seconds of one core scan of the workload");
}
