// previous = eegscan_threads(n), n = eegscan_threads(): the number of threads
// every eegscan function uses, chosen for the rest of the session.
//
// The choice is kept in the environment variable EEGSCAN_NUM_THREADS, which
// every MEX file reads at the start of each call (mex/host_call.h): n = 0
// removes it, and the functions go back to the cores this process may use.

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/thread_count.h"
#include "mex/gateway.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::kMaxThreads;
using eegscan::thread_count;

namespace {

const char* const kName = "eegscan_threads";
const char* const kUsage = "Usage : previous = eegscan_threads(n) or n = eegscan_threads()";

int read_count(const mxArray* argument) {
  if (!eegscan::is_real_double(argument) || mxGetNumberOfElements(argument) != 1) {
    throw EegscanError(ErrorKind::badInput, "n must be a real double scalar");
  }
  const double n = mxGetScalar(argument);
  if (!(n >= 0.0 && n <= kMaxThreads) || n != std::floor(n)) {
    throw EegscanError(ErrorKind::badInput, "n must be a whole number from 0 (the default) to " +
                                                std::to_string(kMaxThreads) + "; it is " +
                                                eegscan::number_text(n));
  }
  return static_cast<int>(n);
}

void threads(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs > 1 || nlhs > 1) throw EegscanError(ErrorKind::usage, kUsage);
  const int previous = thread_count();
  if (nrhs == 1) {
    const int n = read_count(prhs[0]);
    const int status = n > 0 ? setenv("EEGSCAN_NUM_THREADS", std::to_string(n).c_str(), 1)
                             : unsetenv("EEGSCAN_NUM_THREADS");
    if (status != 0) {
      throw EegscanError(ErrorKind::failed, "could not set EEGSCAN_NUM_THREADS");
    }
  }
  plhs[0] = mxCreateDoubleScalar(previous);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kName, [&] { threads(nlhs, plhs, nrhs, prhs); });
}
