// eegscan._eegscan: the compiled half of the Python package.
//
// One entry, call(name, nargout, args, verbose), runs the MEX gateway `name`
// (compiled from mex/ against the host of python/src/host) on the arguments,
// as Octave would run the MEX file, and returns its outputs. The package's
// Python functions (python/eegscan) are written on top of it.
//
// Arguments arrive already normalised by eegscan._host: numpy arrays (any
// layout; copied column-major as the gateways read them), str, dict (a 1 x 1
// struct) and eegscan._host.Cell (a cell row). Outputs come back as numpy
// arrays in MATLAB's shape (column-major, no copy), str, dict and list.
//
// During the gateway the GIL is released; calls are serialised (the toolkit
// keeps per-call state such as the stop mark); Ctrl-C reaches the computation
// through the interrupt poll of host_call.cpp, and the KeyboardInterrupt is
// raised when it returns.
//
// What Python processes do around a call (threads, signals, fork, exit):
// * a signal handler runs inside the call it interrupts (the poll runs it),
//   and a call from there would wait for the lock its own thread holds: it
//   raises UsageError instead (calls do not nest);
// * a child forked while another thread is inside a call inherits the lock
//   held by a thread the child has not got: the child starts with the
//   binding's state of a process in which no call runs;
// * at exit, a daemon thread still inside a call would be stopped by Python
//   where C++ cannot unwind (an abort): an atexit hook stops the running
//   call, waits until it has returned to Python, and refuses new ones.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <new>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <complex>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/error_kind.h"
#include "host/mex_host.h"
#include "common/interrupt.h"
#include "common/matrix_view.h"
#include "gateway_table.h"
#include "recorded/lattice_peaks.h"
#include "termination_as_stop.h"

using eegscan::ErrorKind;
using eegscan::ErrorKindEntry;
using eegscan::error_kind_name;
using eegscan::error_kind_table;
using eegscan::lattice_peaks;
using eegscan::matrix_view;
using eegscan::request_stop;

namespace py = pybind11;

namespace {

std::mutex g_callMutex;

// Calls between their start and their return to Python, counted under
// g_stateMutex; g_exiting once the interpreter's atexit hook ran.
std::mutex g_stateMutex;
std::condition_variable g_callsDone;
int g_activeCalls = 0;
std::atomic<bool> g_exiting{false};
thread_local bool t_inCall = false;

// Counts a call from its start until it returns (with the GIL held) and marks
// the thread as inside a call.
class ActiveCall {
 public:
  ActiveCall() {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    ++g_activeCalls;
    t_inCall = true;
  }
  ~ActiveCall() {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    --g_activeCalls;
    t_inCall = false;
    g_callsDone.notify_all();
  }
  ActiveCall(const ActiveCall&) = delete;
  ActiveCall& operator=(const ActiveCall&) = delete;
};

// In a forked child only the forking thread lives on: locks held by the
// parent's other threads would never be released, and their calls never
// return. The child starts as a process in which no call runs.
void reset_after_fork_in_child() {
  new (&g_callMutex) std::mutex();
  new (&g_stateMutex) std::mutex();
  new (&g_callsDone) std::condition_variable();
  g_activeCalls = t_inCall ? 1 : 0;
  eegscan::reset_termination_after_fork(t_inCall);
}

// The interpreter is exiting: no new call starts, the running ones are asked
// to stop and are waited for, with the GIL released so that they can poll
// and return. The stop is asked again while waiting, since a call that is
// just starting clears the mark.
void stop_calls_at_exit() {
  g_exiting.store(true);
  py::gil_scoped_release release;
  std::unique_lock<std::mutex> lock(g_stateMutex);
  while (g_activeCalls > (t_inCall ? 1 : 0)) {
    request_stop();
    g_callsDone.wait_for(lock, std::chrono::milliseconds(10));
  }
}

// A Python error of the eegscan class for this kind, raised from C++: an
// error the binding finds itself, before or after the gateway runs (the
// gateway's own errors arrive with their identifier, see raise_outcome).
[[noreturn]] void raise_error(const std::string& function, ErrorKind kind,
                              const std::string& message, const char* className = nullptr) {
  py::module_ errors = py::module_::import("eegscan.errors");
  const std::string identifier = eegscan::error_identifier(function, kind);
  py::object exception =
      className != nullptr ? errors.attr(className)(message, identifier, function)
                           : errors.attr("error_for")(function, identifier, message);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
  throw py::error_already_set();
}

// A value that cannot become an mxArray: the message, and whether its type
// (rather than its content) is the problem. Not an EegscanError: it never
// leaves call(), which raises it as kind badInput, and it carries what the
// kind cannot, the Python class (ArgumentTypeError or InputError).
struct ConversionFailure {
  std::string message;
  bool wrongType;
};

// Text as bytes: UTF-8, with the bytes of a file name that is not UTF-8
// (which Python holds as lone surrogates U+DC80-U+DCFF, os.fsdecode) given
// back as they were. Other lone surrogates have no bytes.
std::string text_bytes(py::handle text) {
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (bytes == nullptr) {
    PyErr_Clear();
    throw ConversionFailure{"text holding a lone surrogate (not Unicode text and not the bytes "
                            "of a file name) has no UTF-8 form",
                            false};
  }
  std::string result(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return result;
}

// Bytes from a gateway as str: UTF-8, other bytes (a file name) kept as
// os.fsdecode keeps them, so that decoding never fails.
py::str python_text(const char* data, std::size_t size) {
  PyObject* text = PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(size), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// ---- Python to mxArray ----------------------------------------------------

std::vector<mwSize> matlab_dims(const py::array& a) {
  std::vector<mwSize> dims;
  for (py::ssize_t k = 0; k < a.ndim(); ++k) dims.push_back(static_cast<mwSize>(a.shape(k)));
  if (dims.empty()) return {1, 1};
  if (dims.size() == 1) return {1, dims[0]};  // a 1-D array is a row
  while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
  return dims;
}

// A numpy conversion that failed: its Python error as a conversion failure
// (memory that ran out stays a MemoryError).
[[noreturn]] void conversion_failed() {
  py::error_already_set error;
  if (error.matches(PyExc_MemoryError)) throw std::bad_alloc();
  throw ConversionFailure{"numpy could not convert the array: " + std::string(error.what()), false};
}

template <class T>
void copy_column_major(const py::array& a, void* target) {
  auto f = py::array_t<T, py::array::f_style | py::array::forcecast>::ensure(a);
  if (!f) conversion_failed();
  if (f.size() > 0) std::memcpy(target, f.data(), static_cast<std::size_t>(f.size()) * sizeof(T));
}

mxClassID class_of(const py::dtype& dtype) {
  const char kind = dtype.kind();
  const py::ssize_t size = dtype.itemsize();
  if (kind == 'b') return mxLOGICAL_CLASS;
  if (kind == 'f') return size == 4 ? mxSINGLE_CLASS : mxDOUBLE_CLASS;
  if (kind == 'c') return mxDOUBLE_CLASS;
  if (kind == 'i') {
    return size == 1 ? mxINT8_CLASS : size == 2 ? mxINT16_CLASS : size == 4 ? mxINT32_CLASS
                                                                            : mxINT64_CLASS;
  }
  if (kind == 'u') {
    return size == 1 ? mxUINT8_CLASS : size == 2 ? mxUINT16_CLASS : size == 4 ? mxUINT32_CLASS
                                                                              : mxUINT64_CLASS;
  }
  return mxUNKNOWN_CLASS;
}

mxArray* array_to_mx(MexCall& call, const py::array& a) {
  const mxClassID classId = class_of(a.dtype());
  if (classId == mxUNKNOWN_CLASS) {
    throw ConversionFailure{"eegscan takes numeric, logical and text arrays, not arrays of dtype " +
                                py::str(a.dtype()).cast<std::string>(),
                            true};
  }
  const bool complex = a.dtype().kind() == 'c';
  mxArray* m = create_array(call, classId, matlab_dims(a), complex);
  if (complex) {
    auto f = py::array_t<std::complex<double>, py::array::f_style | py::array::forcecast>::ensure(a);
    if (!f) conversion_failed();
    double* re = static_cast<double*>(m->real);
    double* im = static_cast<double*>(m->imag);
    for (py::ssize_t k = 0; k < f.size(); ++k) {
      re[k] = f.data()[k].real();
      im[k] = f.data()[k].imag();
    }
    return m;
  }
  switch (classId) {
    case mxLOGICAL_CLASS: copy_column_major<bool>(a, m->real); break;
    case mxDOUBLE_CLASS: copy_column_major<double>(a, m->real); break;
    case mxSINGLE_CLASS: copy_column_major<float>(a, m->real); break;
    case mxINT8_CLASS: copy_column_major<std::int8_t>(a, m->real); break;
    case mxUINT8_CLASS: copy_column_major<std::uint8_t>(a, m->real); break;
    case mxINT16_CLASS: copy_column_major<std::int16_t>(a, m->real); break;
    case mxUINT16_CLASS: copy_column_major<std::uint16_t>(a, m->real); break;
    case mxINT32_CLASS: copy_column_major<std::int32_t>(a, m->real); break;
    case mxUINT32_CLASS: copy_column_major<std::uint32_t>(a, m->real); break;
    case mxINT64_CLASS: copy_column_major<std::int64_t>(a, m->real); break;
    case mxUINT64_CLASS: copy_column_major<std::uint64_t>(a, m->real); break;
    default: break;
  }
  return m;
}

mxArray* to_mx(MexCall& call, py::handle value, const py::object& cellType) {
  if (py::isinstance<py::str>(value)) {
    const std::string text = text_bytes(value);
    mxArray* m = create_array(call, mxCHAR_CLASS, {text.empty() ? 0u : 1u, text.size()}, false);
    if (!text.empty()) std::memcpy(m->real, text.data(), text.size());
    return m;
  }
  if (py::isinstance<py::dict>(value)) {
    py::dict d = py::reinterpret_borrow<py::dict>(value);
    std::vector<std::string> names;
    for (auto item : d) {
      if (!py::isinstance<py::str>(item.first)) {
        throw ConversionFailure{"struct field names must be text", true};
      }
      names.push_back(text_bytes(item.first));
    }
    mxArray* m = create_struct(call, {1, 1}, names);
    std::size_t k = 0;
    for (auto item : d) m->values[k++] = to_mx(call, item.second, cellType);
    return m;
  }
  if (py::isinstance(value, cellType)) {
    py::list items = py::reinterpret_borrow<py::list>(value);
    mxArray* m = create_cell(call, {1, static_cast<mwSize>(items.size())});
    for (std::size_t k = 0; k < items.size(); ++k) m->values[k] = to_mx(call, items[k], cellType);
    return m;
  }
  if (py::isinstance<py::array>(value)) return array_to_mx(call, py::reinterpret_borrow<py::array>(value));
  throw ConversionFailure{"eegscan cannot pass a value of type " +
                              py::str(value.get_type().attr("__name__")).cast<std::string>(),
                          true};
}

// ---- mxArray to Python ----------------------------------------------------

template <class T>
py::object numeric_to_python(MexCall& call, mxArray* m) {
  std::vector<py::ssize_t> shape(m->dims.begin(), m->dims.end());
  std::vector<py::ssize_t> strides(shape.size());
  py::ssize_t stride = sizeof(T);
  for (std::size_t k = 0; k < shape.size(); ++k) {
    strides[k] = stride;
    stride *= shape[k];
  }
  // The block passes to numpy as it is: no copy of a large result.
  void* block = call.release_real(m);
  py::capsule owner(block, [](void* p) { std::free(p); });
  return py::array_t<T>(shape, strides, static_cast<T*>(block), owner);
}

py::object to_python(MexCall& call, mxArray* m) {
  if (m == nullptr) return py::array_t<double>(std::vector<py::ssize_t>{0, 0});
  const std::size_t n = mxGetNumberOfElements(m);
  switch (m->classId) {
    case mxCHAR_CLASS: {
      const char* text = static_cast<const char*>(m->real);
      if (m->dims[0] <= 1) return python_text(text, n);
      py::list rows;
      for (std::size_t i = 0; i < m->dims[0]; ++i) {
        std::string row;
        for (std::size_t j = 0; j < n / m->dims[0]; ++j) row += text[i + j * m->dims[0]];
        rows.append(python_text(row.data(), row.size()));
      }
      return std::move(rows);
    }
    case mxSTRUCT_CLASS: {
      py::list elements;
      for (std::size_t e = 0; e < n; ++e) {
        py::dict d;
        for (std::size_t f = 0; f < m->fieldNames.size(); ++f) {
          d[python_text(m->fieldNames[f].data(), m->fieldNames[f].size())] =
              to_python(call, m->values[e * m->fieldNames.size() + f]);
        }
        elements.append(d);
      }
      if (n == 1 && m->dims.size() == 2 && m->dims[0] == 1) return elements[0];
      return std::move(elements);
    }
    case mxCELL_CLASS: {
      py::list elements;
      for (std::size_t e = 0; e < n; ++e) elements.append(to_python(call, m->values[e]));
      return std::move(elements);
    }
    case mxLOGICAL_CLASS: return numeric_to_python<bool>(call, m);
    case mxSINGLE_CLASS: return numeric_to_python<float>(call, m);
    case mxINT8_CLASS: return numeric_to_python<std::int8_t>(call, m);
    case mxUINT8_CLASS: return numeric_to_python<std::uint8_t>(call, m);
    case mxINT16_CLASS: return numeric_to_python<std::int16_t>(call, m);
    case mxUINT16_CLASS: return numeric_to_python<std::uint16_t>(call, m);
    case mxINT32_CLASS: return numeric_to_python<std::int32_t>(call, m);
    case mxUINT32_CLASS: return numeric_to_python<std::uint32_t>(call, m);
    case mxINT64_CLASS: return numeric_to_python<std::int64_t>(call, m);
    case mxUINT64_CLASS: return numeric_to_python<std::uint64_t>(call, m);
    default: break;
  }
  if (!m->complex) return numeric_to_python<double>(call, m);
  py::array_t<std::complex<double>, py::array::f_style> out(
      std::vector<py::ssize_t>(m->dims.begin(), m->dims.end()));
  const double* re = static_cast<const double*>(m->real);
  const double* im = static_cast<const double*>(m->imag);
  for (std::size_t k = 0; k < n; ++k) out.mutable_data()[k] = {re[k], im[k]};
  return std::move(out);
}

// ---- Interrupts and errors ------------------------------------------------

struct Outcome {
  bool failed = false;
  std::string identifier;
  std::string message;
};

[[noreturn]] void raise_outcome(const std::string& function, const Outcome& outcome) {
  const std::string suffix = std::string(":") + error_kind_name(ErrorKind::interrupted);
  const bool interrupted = outcome.identifier.size() > suffix.size() &&
                           outcome.identifier.compare(outcome.identifier.size() - suffix.size(),
                                                      suffix.size(), suffix) == 0;
  if (interrupted && PyErr_Occurred() != nullptr) {
    // What a signal handler raised during the call: the KeyboardInterrupt
    // of the user's Ctrl-C, marked with the identifier the call ended with,
    // or the handler's own exception as it is.
    py::error_already_set pending;
    if (pending.matches(PyExc_KeyboardInterrupt)) {
      pending.value().attr("identifier") = outcome.identifier;
    }
    throw pending;
  }
  if (interrupted && g_exiting.load()) {
    raise_error(function, ErrorKind::interrupted, "stopped because the interpreter is exiting");
  }
  py::module_ errors = py::module_::import("eegscan.errors");
  py::object exception = errors.attr("error_for")(function, outcome.identifier, outcome.message);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
  throw py::error_already_set();
}

// Refuses a call that cannot run in this process now: one made while this
// thread is already inside a call (a signal handler, or output code the
// call runs), or one made while the interpreter exits.
void check_call_may_start(const std::string& name) {
  if (t_inCall) {
    raise_error(name, ErrorKind::usage,
                "eegscan was called while one of its calls runs on the same thread (from a "
                "signal handler or from code that call runs); calls do not nest: call it "
                "after the running call returns, or from another thread");
  }
  if (g_exiting.load()) {
    raise_error(name, ErrorKind::interrupted, "not started because the interpreter is exiting");
  }
}

py::object call(const std::string& name, int nargout, py::sequence args, bool verbose) {
  const GatewayEntry* entry = find_gateway(name);
  if (entry == nullptr) throw py::value_error("no eegscan function is called '" + name + "'");
  if (nargout < 0) throw py::value_error("nargout must not be negative");
  check_call_may_start(name);
  ActiveCall active;

  py::object cellType = py::module_::import("eegscan._host").attr("Cell");
  MexCall mexCall(name);
  CurrentMexCall current(&mexCall);
  std::vector<const mxArray*> prhs;
  std::size_t position = 0;
  try {
    for (py::handle value : args) {
      ++position;
      prhs.push_back(to_mx(mexCall, value, cellType));
    }
  } catch (const ConversionFailure& failure) {
    raise_error(name, ErrorKind::badInput, "argument " + std::to_string(position) + ": " + failure.message,
                failure.wrongType ? "ArgumentTypeError" : "InputError");
  } catch (const std::bad_alloc&) {
    raise_error(name, ErrorKind::outOfMemory,
                "not enough memory to pass argument " + std::to_string(position));
  } catch (const MexHostError& error) {
    raise_error(name, ErrorKind::badInput, "argument " + std::to_string(position) + ": " + error.what());
  }

  if (verbose) {
    mexCall.print = [](const std::string& text) {
      py::gil_scoped_acquire acquire;
      // Nothing is written once a KeyboardInterrupt is pending.
      if (PyErr_Occurred() != nullptr) return;
      try {
        py::module_::import("sys").attr("stdout").attr("write")(python_text(text.data(), text.size()));
      } catch (py::error_already_set&) {
      }
    };
  }

  std::vector<mxArray*> plhs(static_cast<std::size_t>(nargout > 0 ? nargout : 1), nullptr);
  Outcome outcome;
  {
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(g_callMutex);
    // Ends after the gateway has let go of everything (a store's temporary
    // is removed by then): a SIGTERM that stopped the call ends the process.
    eegscan::TerminationAsStop termination;
    try {
      if (g_exiting.load()) {
        // A call that waited for another while the interpreter began to exit.
        outcome = {true, eegscan::error_identifier(name, ErrorKind::interrupted), "exiting"};
      } else {
        entry->function(nargout, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
      }
    } catch (const MexHostError& error) {
      outcome = {true, error.identifier(), error.what()};
    } catch (const std::bad_alloc&) {
      outcome = {true, eegscan::error_identifier(name, ErrorKind::outOfMemory),
                 "not enough memory for this call"};
    } catch (const std::exception& error) {
      outcome = {true, eegscan::error_identifier(name, ErrorKind::failed), error.what()};
    }
  }

  if (!mexCall.warnings.empty()) {
    py::object warn = py::module_::import("warnings").attr("warn");
    for (const auto& warning : mexCall.warnings) {
      const std::string text =
          warning.first.empty() ? warning.second : warning.first + ": " + warning.second;
      warn(python_text(text.data(), text.size()));
    }
  }
  if (outcome.failed) raise_outcome(name, outcome);
  if (PyErr_Occurred() != nullptr) throw py::error_already_set();

  py::list outputs;
  try {
    for (mxArray* output : plhs) {
      if (output == nullptr) break;
      outputs.append(to_python(mexCall, output));
    }
  } catch (const std::bad_alloc&) {
    raise_error(name, ErrorKind::outOfMemory, "not enough memory to return the results");
  } catch (py::error_already_set& error) {
    if (error.matches(PyExc_MemoryError)) {
      raise_error(name, ErrorKind::outOfMemory, "not enough memory to return the results");
    }
    throw;
  }
  return std::move(outputs);
}

// The peaks of a map over a grid, as music_scan finds them: for maps
// assembled from chunks of a grid.
py::array_t<long> peaks_of_map(
    py::array_t<double, py::array::f_style | py::array::forcecast> grid,
    py::array_t<double, py::array::c_style | py::array::forcecast> values) {
  if (grid.ndim() != 2 || grid.shape(1) != 3) throw py::value_error("grid must be nPoints x 3");
  if (values.size() != grid.shape(0)) throw py::value_error("one value per grid point is needed");
  // The lattice is inferred from the coordinates, which must be numbers.
  const double* coordinates = grid.data();
  for (py::ssize_t k = 0; k < grid.size(); ++k) {
    if (!std::isfinite(coordinates[k])) throw py::value_error("grid holds NaN or Inf");
  }
  check_call_may_start("lattice_peaks");
  ActiveCall active;
  std::vector<long> peaks;
  {
    py::gil_scoped_release release;
    peaks = lattice_peaks(matrix_view(grid.data(), grid.shape(0), 3), values.data());
  }
  return py::array_t<long>(static_cast<py::ssize_t>(peaks.size()), peaks.data());
}

// The error kinds of the one table, in its order: (name, meaning) pairs.
py::list error_kinds() {
  int count = 0;
  const ErrorKindEntry* table = error_kind_table(&count);
  py::list kinds;
  for (int k = 0; k < count; ++k) kinds.append(py::make_tuple(table[k].name, table[k].meaning));
  return kinds;
}

py::list gateway_names() {
  py::list names;
  for (int k = 0; k < kGatewayCount; ++k) names.append(kGateways[k].name);
  return names;
}

}  // namespace

PYBIND11_MODULE(_eegscan, m) {
  m.doc() = "The compiled MEX gateways of eegscan, run in Python.";
  m.def("call", &call, py::arg("name"), py::arg("nargout"), py::arg("args"),
        py::arg("verbose") = false,
        "Runs the MEX function `name` on args and returns its outputs as a list.");
  m.def("gateways", &gateway_names, "The names of the compiled MEX functions.");
  m.def("error_kinds", &error_kinds,
        "The kinds of error every function may end with, as (name, meaning) pairs.");
  m.def("lattice_peaks", &peaks_of_map, py::arg("grid"), py::arg("values"),
        "0-based rows of the local maxima of values over the lattice of grid, largest first.");
  // Whether Ctrl-C reaches the computations (the toolkit's interrupt poll):
  // always, since the Python host handles it (src/host_call.cpp).
  m.attr("interruptible") = py::bool_(true);
  pthread_atfork(nullptr, nullptr, &reset_after_fork_in_child);
  // Registered at import, so it runs after the threading module has joined
  // the non-daemon threads (their calls end as usual) and before daemon
  // threads are frozen.
  py::module_::import("atexit").attr("register")(py::cpp_function(&stop_calls_at_exit));
}
