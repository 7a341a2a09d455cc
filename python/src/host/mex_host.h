// The host side of the MEX API of the Python binding (see mex.h): what an
// mxArray holds, the arena of one call, and the error of the error exits.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "mex.h"

// An array as MATLAB sees it. Numeric, logical and char arrays hold their
// elements column-major in `real` (and `imag` when complex), blocks from
// malloc of elements of element_size(classId) bytes (char: one byte per
// element). Structs hold numberOfElements * fieldNames.size() values,
// element by element; cells hold numberOfElements values. The values belong
// to the arena, not to the array.
struct mxArray_tag {
  mxClassID classId = mxDOUBLE_CLASS;
  bool complex = false;
  std::vector<mwSize> dims{0, 0};
  void* real = nullptr;
  void* imag = nullptr;
  std::vector<std::string> fieldNames;
  std::vector<mxArray*> values;
};

// Bytes of one element of a class (0 for structs and cells).
std::size_t element_size(mxClassID classId);

// A call's error exit: the identifier ("" from mexErrMsgTxt) and the text.
class MexHostError : public std::runtime_error {
 public:
  MexHostError(std::string identifier, const std::string& message)
      : std::runtime_error(message), identifier_(std::move(identifier)) {}
  const std::string& identifier() const { return identifier_; }

 private:
  std::string identifier_;
};

// Everything one call creates: arrays and mxMalloc blocks, released when the
// call object goes, except what was released earlier or taken out with
// release_real(). Text that the gateway prints goes to `print`, warnings are
// collected in `warnings` (identifier, message).
class MexCall {
 public:
  explicit MexCall(std::string functionName);
  ~MexCall();
  MexCall(const MexCall&) = delete;
  MexCall& operator=(const MexCall&) = delete;

  mxArray* new_array();
  void destroy(mxArray* array);
  void* allocate(std::size_t bytes, bool zero);
  void* reallocate(void* block, std::size_t bytes);
  void free_block(void* block);
  // A block of this call that an array takes over (mxSetPr).
  void adopt_block(void* block);
  // Hands the real block of an array to the caller (who frees it with free()).
  void* release_real(mxArray* array);

  const std::string& function_name() const { return functionName_; }
  std::function<void(const std::string&)> print;
  std::vector<std::pair<std::string, std::string>> warnings;

 private:
  std::string functionName_;
  std::unordered_set<mxArray*> arrays_;
  std::unordered_set<void*> blocks_;
};

// The call that the MEX API functions of this thread work in; the binding
// sets it for the duration of a call.
class CurrentMexCall {
 public:
  explicit CurrentMexCall(MexCall* call);
  ~CurrentMexCall();

 private:
  MexCall* previous_;
};

MexCall& current_mex_call();

// A new array of a numeric, logical or char class with the given dims,
// zero-filled.
mxArray* create_array(MexCall& call, mxClassID classId, const std::vector<mwSize>& dims,
                      bool complex);
mxArray* create_struct(MexCall& call, const std::vector<mwSize>& dims,
                       const std::vector<std::string>& fieldNames);
mxArray* create_cell(MexCall& call, const std::vector<mwSize>& dims);
