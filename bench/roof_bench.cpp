// Each scan figure against its roof, in the same run (calls interleaved,
// medians of 5; wall time and the CPU time of the process, all its threads
// and the BLAS's, which holds better on a shared machine):
//   - data_covariance (tressin's and sardovan's covariance, and the scans'
//     of recorded data) against DGEMM of the same shape, X X' for X 128 x
//     nSamples, and DSYRK (what Octave's v * v' calls);
//   - music_scan of recorded data (sphere head, average reference, centred,
//     128 electrodes, 20,000 points, 1,000 samples; the signal subspace's
//     measure, and the noise vectors' for comparison) against tressin's scan
//     of the same electrodes, grid and data;
//   - rap_music (3 sources, 500 points, lead-field matrix, average
//     reference, centred) at 10^3 .. 10^6 samples against DSYRK and DGEMM of
//     the data's shape. 10^6 samples need about 4 GB; skipped with a note
//     when less memory is available.
//
//   build/bench/roof_bench [repeats [covariance|music|rap]]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_workload.h"
#include "common/available_memory.h"
#include "common/blas_lapack.h"
#include "head/head_model.h"
#include "recorded/data_subspace.h"
#include "recorded/head_lead_field_source.h"
#include "recorded/matrix_lead_field_source.h"
#include "recorded/music_map.h"
#include "recorded/rap_music.h"
#include "recorded/working_space.h"
#include "scan/data_covariance.h"
#include "scan/grid_music_scan.h"
#include "shell/shell_lead_field.h"

using namespace eegscan;

extern "C" void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k,
                       const double* alpha, const double* a, const int* lda, const double* beta,
                       double* c, const int* ldc, std::size_t uploLength, std::size_t transLength);

namespace {

struct Timing {
  double wall, cpu;  // seconds, medians
};

double cpu_seconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + 1e-9 * now.tv_nsec;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Runs the calls in turn `repeats` times; the median time of each.
std::vector<Timing> interleaved(const std::vector<std::function<void()>>& calls, int repeats) {
  std::vector<std::vector<double>> wall(calls.size()), cpu(calls.size());
  for (int r = 0; r < repeats; ++r) {
    for (std::size_t c = 0; c < calls.size(); ++c) {
      const double cpuStart = cpu_seconds();
      const auto start = std::chrono::steady_clock::now();
      calls[c]();
      wall[c].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      cpu[c].push_back(cpu_seconds() - cpuStart);
    }
  }
  std::vector<Timing> out;
  for (std::size_t c = 0; c < calls.size(); ++c) out.push_back({median(wall[c]), median(cpu[c])});
  return out;
}

void print_row(const std::string& name, const Timing& t, const Timing& roof) {
  std::printf("  %-34s %9.1f ms %7.2fx   %9.1f ms %7.2fx\n", name.c_str(), 1e3 * t.wall,
              t.wall / roof.wall, 1e3 * t.cpu, t.cpu / roof.cpu);
}

void print_header(const std::string& title, const std::string& roof) {
  std::printf("\n%s\n  %-34s %12s %8s   %12s %8s   (ratios to %s)\n", title.c_str(), "", "wall",
              "ratio", "CPU", "ratio", roof.c_str());
}

// Low-rank data plus noise, nSensors x nSamples, as the host holds them.
std::vector<double> recording(int nSensors, long nSamples, const double* patterns) {
  std::mt19937_64 random(3);
  std::normal_distribution<double> noise;
  std::vector<double> X(static_cast<std::size_t>(nSensors) * nSamples);
  for (long t = 0; t < nSamples; ++t) {
    const double s[3] = {std::sin(0.01 * t), std::cos(0.023 * t), std::sin(0.05 * t + 1.0)};
    for (int i = 0; i < nSensors; ++i) {
      X[i + t * nSensors] = s[0] * patterns[i] + s[1] * patterns[i + nSensors] +
                            s[2] * patterns[i + 2 * nSensors] + 0.05 * noise(random) + 0.3;
    }
  }
  return X;
}

void gram_dgemm(const std::vector<double>& X, int n, long nSamples, std::vector<double>& C) {
  const int k = static_cast<int>(nSamples);
  const double one = 1.0, zero = 0.0;
  dgemm_("N", "T", &n, &n, &k, &one, X.data(), &n, X.data(), &n, &zero, C.data(), &n, 1, 1);
}

void gram_dsyrk(const std::vector<double>& X, int n, long nSamples, std::vector<double>& C) {
  const int k = static_cast<int>(nSamples);
  const double one = 1.0, zero = 0.0;
  dsyrk_("U", "N", &n, &k, &one, X.data(), &n, &zero, C.data(), &n, 1, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::string only = argc > 2 ? argv[2] : "";
  auto wanted = [&](const char* section) { return only.empty() || only == section; };
  const int nSensors = 128;
  std::vector<double> C(nSensors * nSensors);
  std::printf("medians of %d, calls interleaved\n", repeats);

  const std::vector<Point3> cap = electrode_cap(nSensors);
  const std::vector<double> capRows = point_rows(cap);
  const std::vector<Point3> smallGrid = grid_in_head(500, 7);
  const std::vector<double> smallGridRows = point_rows(smallGrid);
  std::vector<double> L(static_cast<std::size_t>(nSensors) * 1500);
  shell_lead_field(matrix_view(smallGridRows.data(), 500, 3), matrix_view(capRows.data(), nSensors, 3),
                   matrix_view(L.data(), nSensors, 1500));
  const double* patterns = &L[3 * 40 * nSensors];  // three dipoles of one point

  if (wanted("covariance")) print_header("Covariance, 128 sensors (X X')", "DGEMM");
  for (long nSamples : {1000L, 10000L, 200000L, 1000000L}) {
    if (!wanted("covariance")) break;
    if (nSamples == 1000000L && available_memory().bytes < 6e9) {
      std::printf("  10^6 samples skipped: less than 6 GB available\n");
      continue;
    }
    const std::vector<double> X = recording(nSensors, nSamples, patterns);
    const MatrixView view = matrix_view(X.data(), nSensors, nSamples);
    const std::vector<Timing> t = interleaved(
        {[&] { gram_dgemm(X, nSensors, nSamples, C); },
         [&] { gram_dsyrk(X, nSensors, nSamples, C); },
         [&] { data_covariance(view, matrix_view(C.data(), nSensors, nSensors)); }},
        repeats);
    std::printf("  %ld samples\n", nSamples);
    print_row("DGEMM", t[0], t[0]);
    print_row("DSYRK (Octave's v * v')", t[1], t[0]);
    print_row("data_covariance", t[2], t[0]);
    print_row("data_covariance against DSYRK", t[2], t[1]);
  }

  if (wanted("music")) {
    print_header("MUSIC scans, 128 electrodes x 20,000 points x 1,000 samples", "tressin");
    const ScanWorkload w = scan_workload(nSensors, 20000, 1000);
    const std::vector<double> gridRows = point_rows(w.R);
    HeadModel head;
    head.kind = HeadKind::sphere;
    head.sphere.radius = 0.09;
    head.sphere.electrodes = matrix_view(capRows.data(), nSensors, 3);
    const MatrixView grid = matrix_view(gridRows.data(), w.nPoints, 3);
    const MatrixView data = matrix_view(w.samples.data(), nSensors, w.nSamples);
    std::vector<double> V1(w.nPoints), V2(w.nPoints), orientation(3 * w.nPoints);
    const ScanPrinter silent = [](const std::string&) {};
    Reference average;
    average.kind = ReferenceKind::average;
    auto recorded = [&](MusicForm form) {
      const WorkingSpace space = working_space(average, MatrixView{}, nSensors);
      HeadLeadFieldSource source(head, grid, space);
      // As the gateway: the working data made block by block for the
      // covariance, not kept.
      const WorkingData working = working_data(space, data, true, false);
      const SignalSubspace subspace = data_subspace(working, 0.9, 0);
      music_map(source, space.dimension, subspace, form, V1.data(), V2.data(),
                matrix_view(orientation.data(), w.nPoints, 3));
    };
    const std::vector<Timing> t = interleaved(
        {[&] {
           shell_grid_music_scan(w.siteIndex.data(), nSensors, w.CoG.data(), w.nPoints, w.R.data(),
                                 data, V1.data(), V2.data(), 0.9, silent);
         },
         [&] { recorded(MusicForm::signalSubspace); }, [&] { recorded(MusicForm::noiseVectors); }},
        repeats);
    print_row("tressin", t[0], t[0]);
    print_row("music_scan, sphere head, average", t[1], t[0]);
    print_row("  the same from the noise vectors", t[2], t[0]);
  }

  if (!wanted("rap")) return 0;
  print_header("rap_music, 3 sources, 128 electrodes, 500 points, average reference",
               "DSYRK of the data");
  const MatrixView leadField = matrix_view(L.data(), nSensors, 1500);
  Reference average;
  average.kind = ReferenceKind::average;
  for (long nSamples : {1000L, 10000L, 100000L, 200000L, 1000000L}) {
    if (nSamples == 1000000L && available_memory().bytes < 6e9) {
      std::printf("  10^6 samples skipped: less than 6 GB available\n");
      continue;
    }
    const std::vector<double> X = recording(nSensors, nSamples, patterns);
    const MatrixView data = matrix_view(X.data(), nSensors, nSamples);
    const std::vector<Timing> t = interleaved(
        {[&] { gram_dsyrk(X, nSensors, nSamples, C); },
         [&] { gram_dgemm(X, nSensors, nSamples, C); },
         [&] {
           const WorkingSpace space = working_space(average, MatrixView{}, nSensors);
           MatrixLeadFieldSource source(leadField, space);
           const WorkingData working = working_data(space, data, true, false);
           const SignalSubspace subspace = data_subspace(working, 0.0, 3);
           const RapResult result = rap_music(source, space, working, subspace, 3, false);
           if (result.dipoles.size() != 3) std::abort();
         }},
        repeats);
    std::printf("  %ld samples\n", nSamples);
    print_row("DSYRK", t[0], t[0]);
    print_row("DGEMM", t[1], t[0]);
    print_row("rap_music", t[2], t[0]);
  }
  return 0;
}
