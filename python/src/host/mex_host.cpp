/*
 * Implements the MEX API of mex.h on a per-call arena, MexCall, which records every array and
 * every mxMalloc block it hands out and frees whatever is still recorded when it is destroyed.
 * CurrentMexCall installs a call as the thread's current one, and each API function reaches it
 * through current_mex_call, so the API works only while such a guard is alive. Numeric, logical
 * and char arrays keep their elements in zeroed real and imag blocks, while structs and cells keep
 * child pointers in values. Errors throw MexHostError, warnings collect in the call, and printed
 * text goes to its print callback.
 */
#include "mex_host.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The call in effect on this thread; nullptr outside every CurrentMexCall scope.
thread_local MexCall* t_call = nullptr;

// An empty list gives 1 and any zero dimension gives 0; e.g. {3, 4, 2} gives 24.
std::size_t count_of(const std::vector<mwSize>& dims) {
  std::size_t n = 1;
  for (mwSize d : dims) n *= d;
  return n;
}

std::vector<mwSize> dims_of(mwSize m, mwSize n) { return {m, n}; }

// Trailing singleton dimensions beyond the second are dropped, as MATLAB does.
std::vector<mwSize> normal_dims(const mwSize* dims, mwSize ndim) {
  // Fewer than two dimensions are padded: none gives 0 x 0 and {d} gives d x 1. E.g. {5, 1, 1}
  // becomes 5 x 1, while {2, 3, 1, 4} is kept as it is.
  std::vector<mwSize> out(dims, dims + ndim);
  while (out.size() < 2) out.push_back(out.empty() ? 0 : 1);
  while (out.size() > 2 && out.back() == 1) out.pop_back();
  return out;
}

std::string formatted(const char* format, va_list arguments) {
  va_list copy;
  // vsnprintf consumes a va_list, so the length pass uses a copy and leaves arguments for the
  // second pass.
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // Empty output and a negative result (an encoding error) both give an empty string.
  if (length <= 0) return std::string();
  // One extra byte for vsnprintf's NUL, which the resize removes again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, arguments);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Relies on the enum order: double, single and the eight integer classes lie in this range, so
// logical and char are not numeric.
bool is_numeric_class(mxClassID c) { return c >= mxDOUBLE_CLASS && c <= mxUINT64_CLASS; }

// Reads element i of the real block by class. Char bytes come out as 0 to 255, 64-bit integers
// above 2^53 may lose low bits, and struct, cell or unknown classes give 0.
double element_as_double(const mxArray* a, std::size_t i) {
  switch (a->classId) {
    case mxDOUBLE_CLASS: return static_cast<const double*>(a->real)[i];
    case mxSINGLE_CLASS: return static_cast<const float*>(a->real)[i];
    case mxLOGICAL_CLASS: return static_cast<const mxLogical*>(a->real)[i] ? 1.0 : 0.0;
    case mxCHAR_CLASS: return static_cast<const unsigned char*>(a->real)[i];
    case mxINT8_CLASS: return static_cast<const std::int8_t*>(a->real)[i];
    case mxUINT8_CLASS: return static_cast<const std::uint8_t*>(a->real)[i];
    case mxINT16_CLASS: return static_cast<const std::int16_t*>(a->real)[i];
    case mxUINT16_CLASS: return static_cast<const std::uint16_t*>(a->real)[i];
    case mxINT32_CLASS: return static_cast<const std::int32_t*>(a->real)[i];
    case mxUINT32_CLASS: return static_cast<const std::uint32_t*>(a->real)[i];
    case mxINT64_CLASS: return static_cast<double>(static_cast<const std::int64_t*>(a->real)[i]);
    case mxUINT64_CLASS: return static_cast<double>(static_cast<const std::uint64_t*>(a->real)[i]);
    default: return 0.0;
  }
}

}  // namespace

// A class without elements gets 0, which gives create_array a byte count of 0 and thus its
// one-byte placeholder.
std::size_t element_size(mxClassID classId) {
  switch (classId) {
    case mxDOUBLE_CLASS: case mxINT64_CLASS: case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS: case mxINT32_CLASS: case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS: case mxUINT16_CLASS: return 2;
    case mxINT8_CLASS: case mxUINT8_CLASS: case mxLOGICAL_CLASS: case mxCHAR_CLASS: return 1;
    default: return 0;
  }
}

MexCall::MexCall(std::string functionName) : functionName_(std::move(functionName)) {}

// The array pointers in values are not followed here. A child made in this call is freed through
// its own entry in arrays_.
MexCall::~MexCall() {
  for (mxArray* array : arrays_) {
    std::free(array->real);
    std::free(array->imag);
    delete array;
  }
  for (void* block : blocks_) std::free(block);
}

// If registering throws, the new array is deleted, so no array exists that the destructor would
// not free.
mxArray* MexCall::new_array() {
  mxArray* array = new mxArray_tag;
  try {
    arrays_.insert(array);
  } catch (...) {
    delete array;
    throw;
  }
  return array;
}

void MexCall::destroy(mxArray* array) {
  // Null, a foreign pointer or an already destroyed array leaves everything unchanged. Children of
  // a struct or cell are not destroyed with it and stay until the call ends.
  if (array == nullptr || arrays_.erase(array) == 0) return;
  std::free(array->real);
  std::free(array->imag);
  delete array;
}

void* MexCall::allocate(std::size_t bytes, bool zero) {
  // A request for 0 bytes still gets one byte, so a success never returns nullptr; a failure
  // throws std::bad_alloc.
  void* block = zero ? std::calloc(bytes == 0 ? 1 : bytes, 1) : std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  try {
    blocks_.insert(block);
  } catch (...) {
    std::free(block);
    throw;
  }
  return block;
}

void* MexCall::reallocate(void* block, std::size_t bytes) {
  if (block == nullptr) return allocate(bytes, false);
  // Erased first because realloc may move the block; whichever address survives is entered again
  // below.
  blocks_.erase(block);
  void* moved = std::realloc(block, bytes == 0 ? 1 : bytes);
  // A failed realloc leaves the block as it was, still this call's.
  blocks_.insert(moved == nullptr ? block : moved);
  if (moved == nullptr) throw std::bad_alloc();
  return moved;
}

// Only blocks still in blocks_ are freed, so a block adopted by an array or already freed is left
// alone.
void MexCall::free_block(void* block) {
  if (block != nullptr && blocks_.erase(block) > 0) std::free(block);
}

// The block leaves blocks_ unfreed; the array that holds it frees it in destroy or in the
// destructor.
void MexCall::adopt_block(void* block) { blocks_.erase(block); }

// Afterwards the block is in neither arrays_ nor blocks_, so the call no longer frees it: the
// caller owns it.
void* MexCall::release_real(mxArray* array) {
  void* block = array->real;
  array->real = nullptr;
  return block;
}

// The destructor restores the saved call, so guards nest and leaving the scope by exception
// restores it as well.
CurrentMexCall::CurrentMexCall(MexCall* call) : previous_(t_call) { t_call = call; }
CurrentMexCall::~CurrentMexCall() { t_call = previous_; }

MexCall& current_mex_call() {
  // Every API entry point goes through here, so a use with no guard alive throws instead of
  // dereferencing null.
  if (t_call == nullptr) throw std::logic_error("MEX API used outside a call");
  return *t_call;
}

// Element blocks are zeroed and count times element size bytes long, at least one byte; e.g. a 3 x
// 2 int16 array gets 12 bytes. A failed allocation destroys the half-built array through the call,
// so it leaves arrays_.
mxArray* create_array(MexCall& call, mxClassID classId, const std::vector<mwSize>& dims,
                      bool complex) {
  mxArray* array = call.new_array();
  array->classId = classId;
  array->complex = complex;
  array->dims = dims;
  const std::size_t bytes = count_of(dims) * element_size(classId);
  array->real = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (array->real == nullptr) {
    call.destroy(array);
    throw std::bad_alloc();
  }
  if (complex) {
    array->imag = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (array->imag == nullptr) {
      call.destroy(array);
      throw std::bad_alloc();
    }
  }
  return array;
}

mxArray* create_struct(MexCall& call, const std::vector<mwSize>& dims,
                       const std::vector<std::string>& fieldNames) {
  mxArray* array = call.new_array();
  array->classId = mxSTRUCT_CLASS;
  array->dims = dims;
  array->fieldNames = fieldNames;
  // One slot per element and field, element-major: field f of element e sits at e * fields + f.
  // E.g. 2 elements with 3 fields give 6 null slots, and field 1 of element 1 is slot 4.
  array->values.assign(count_of(dims) * fieldNames.size(), nullptr);
  return array;
}

mxArray* create_cell(MexCall& call, const std::vector<mwSize>& dims) {
  mxArray* array = call.new_array();
  array->classId = mxCELL_CLASS;
  array->dims = dims;
  array->values.assign(count_of(dims), nullptr);
  return array;
}

// ---- The MEX API ----------------------------------------------------------

double* mxGetPr(const mxArray* a) {
  // Only double arrays expose their block here; every other class gives nullptr.
  return a->classId == mxDOUBLE_CLASS ? static_cast<double*>(a->real) : nullptr;
}
double* mxGetPi(const mxArray* a) {
  return a->classId == mxDOUBLE_CLASS ? static_cast<double*>(a->imag) : nullptr;
}
void* mxGetData(const mxArray* a) { return a->real; }
mxLogical* mxGetLogicals(const mxArray* a) {
  return a->classId == mxLOGICAL_CLASS ? static_cast<mxLogical*>(a->real) : nullptr;
}
void mxSetPr(mxArray* a, double* data) { mxSetData(a, data); }
void mxSetData(mxArray* a, void* data) {
  // The block, from mxMalloc, now belongs to the array.
  current_mex_call().adopt_block(data);
  // The previous block is freed at once. Since data has left blocks_, a later mxFree on it does
  // nothing.
  std::free(a->real);
  a->real = data;
}

std::size_t mxGetNumberOfElements(const mxArray* a) { return count_of(a->dims); }
std::size_t mxGetM(const mxArray* a) { return a->dims[0]; }
// N is the product of every dimension after the first; e.g. 2 x 3 x 4 gives M 2 and N 12.
std::size_t mxGetN(const mxArray* a) {
  std::size_t n = 1;
  for (std::size_t k = 1; k < a->dims.size(); ++k) n *= a->dims[k];
  return n;
}
void mxSetM(mxArray* a, std::size_t m) { a->dims[0] = m; }
// Collapses the shape to two dimensions and keeps M. The blocks are not resized, so the new count
// must fit the existing data.
void mxSetN(mxArray* a, std::size_t n) { a->dims = {a->dims[0], n}; }
mwSize mxGetNumberOfDimensions(const mxArray* a) { return a->dims.size(); }
const mwSize* mxGetDimensions(const mxArray* a) { return a->dims.data(); }
// Always reports success; only the shape changes, normalised as for newly created arrays.
int mxSetDimensions(mxArray* a, const mwSize* dims, mwSize ndim) {
  a->dims = normal_dims(dims, ndim);
  return 0;
}
std::size_t mxGetElementSize(const mxArray* a) {
  // Each struct or cell element counts as one child pointer.
  return a->classId == mxSTRUCT_CLASS || a->classId == mxCELL_CLASS ? sizeof(mxArray*)
                                                                     : element_size(a->classId);
}

mxClassID mxGetClassID(const mxArray* a) { return a->classId; }
const char* mxGetClassName(const mxArray* a) {
  switch (a->classId) {
    case mxCELL_CLASS: return "cell";
    case mxSTRUCT_CLASS: return "struct";
    case mxLOGICAL_CLASS: return "logical";
    case mxCHAR_CLASS: return "char";
    case mxDOUBLE_CLASS: return "double";
    case mxSINGLE_CLASS: return "single";
    case mxINT8_CLASS: return "int8";
    case mxUINT8_CLASS: return "uint8";
    case mxINT16_CLASS: return "int16";
    case mxUINT16_CLASS: return "uint16";
    case mxINT32_CLASS: return "int32";
    case mxUINT32_CLASS: return "uint32";
    case mxINT64_CLASS: return "int64";
    case mxUINT64_CLASS: return "uint64";
    default: return "unknown";
  }
}
bool mxIsClass(const mxArray* a, const char* name) {
  return std::strcmp(mxGetClassName(a), name) == 0;
}
bool mxIsDouble(const mxArray* a) { return a->classId == mxDOUBLE_CLASS; }
bool mxIsSingle(const mxArray* a) { return a->classId == mxSINGLE_CLASS; }
bool mxIsComplex(const mxArray* a) { return a->complex; }
// This host makes no sparse arrays or function handles, so both tests are always false.
bool mxIsSparse(const mxArray*) { return false; }
bool mxIsChar(const mxArray* a) { return a->classId == mxCHAR_CLASS; }
bool mxIsLogical(const mxArray* a) { return a->classId == mxLOGICAL_CLASS; }
bool mxIsNumeric(const mxArray* a) { return is_numeric_class(a->classId); }
bool mxIsStruct(const mxArray* a) { return a->classId == mxSTRUCT_CLASS; }
bool mxIsCell(const mxArray* a) { return a->classId == mxCELL_CLASS; }
bool mxIsEmpty(const mxArray* a) { return mxGetNumberOfElements(a) == 0; }
bool mxIsInt8(const mxArray* a) { return a->classId == mxINT8_CLASS; }
bool mxIsUint8(const mxArray* a) { return a->classId == mxUINT8_CLASS; }
bool mxIsInt16(const mxArray* a) { return a->classId == mxINT16_CLASS; }
bool mxIsUint16(const mxArray* a) { return a->classId == mxUINT16_CLASS; }
bool mxIsInt32(const mxArray* a) { return a->classId == mxINT32_CLASS; }
bool mxIsUint32(const mxArray* a) { return a->classId == mxUINT32_CLASS; }
bool mxIsInt64(const mxArray* a) { return a->classId == mxINT64_CLASS; }
bool mxIsUint64(const mxArray* a) { return a->classId == mxUINT64_CLASS; }
bool mxIsFunctionHandle(const mxArray*) { return false; }
bool mxIsLogicalScalar(const mxArray* a) {
  return a->classId == mxLOGICAL_CLASS && mxGetNumberOfElements(a) == 1;
}
bool mxIsLogicalScalarTrue(const mxArray* a) {
  // The element is read only after the scalar check, so an empty array's placeholder byte is never
  // read.
  return mxIsLogicalScalar(a) && *static_cast<const mxLogical*>(a->real);
}
bool mxIsScalar(const mxArray* a) { return mxGetNumberOfElements(a) == 1; }
bool mxIsFinite(double value) { return std::isfinite(value); }
bool mxIsInf(double value) { return std::isinf(value); }
bool mxIsNaN(double value) { return std::isnan(value); }
double mxGetInf() { return std::numeric_limits<double>::infinity(); }
double mxGetNaN() { return std::numeric_limits<double>::quiet_NaN(); }
double mxGetEps() { return std::numeric_limits<double>::epsilon(); }
double mxGetScalar(const mxArray* a) {
  // Struct, cell and empty arrays give 0. Otherwise the first real element is converted by class,
  // and an imaginary part is ignored.
  if (a->classId == mxSTRUCT_CLASS || a->classId == mxCELL_CLASS || mxIsEmpty(a)) return 0.0;
  return element_as_double(a, 0);
}

int mxGetString(const mxArray* a, char* buffer, mwSize length) {
  // A zero-length buffer returns 1 without writing, and a non-char array returns 1 after writing
  // an empty string.
  if (length == 0) return 1;
  if (a->classId != mxCHAR_CLASS) {
    buffer[0] = '\0';
    return 1;
  }
  const std::size_t n = mxGetNumberOfElements(a);
  // Copies min(n, length - 1) bytes. E.g. 5 characters into length 4 copy three and return 1
  // because the text was cut.
  const std::size_t copied = n < length - 1 ? n : length - 1;
  if (copied > 0) std::memcpy(buffer, a->real, copied);
  buffer[copied] = '\0';
  return copied < n ? 1 : 0;
}

mxChar* mxGetChars(const mxArray* a) {
  return a->classId == mxCHAR_CLASS ? static_cast<mxChar*>(a->real) : nullptr;
}

char* mxArrayToString(const mxArray* a) {
  if (a->classId != mxCHAR_CLASS) return nullptr;
  const std::size_t n = mxGetNumberOfElements(a);
  // The block is zeroed, so the byte after the copied text is the terminating NUL. The block stays
  // in the arena until mxFree or the end of the call.
  char* text = static_cast<char*>(current_mex_call().allocate(n + 1, true));
  if (n > 0) std::memcpy(text, a->real, n);
  return text;
}

mxArray* mxCreateString(const char* text) {
  const std::size_t n = std::strlen(text);
  // Empty text gives a 0 x 0 array, other text a 1 x n row whose bytes are copied without the NUL.
  mxArray* a = create_array(current_mex_call(), mxCHAR_CLASS, dims_of(n == 0 ? 0 : 1, n), false);
  if (n > 0) std::memcpy(a->real, text, n);
  return a;
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity) {
  return create_array(current_mex_call(), mxDOUBLE_CLASS, dims_of(m, n), complexity == mxCOMPLEX);
}
mxArray* mxCreateDoubleScalar(double value) {
  mxArray* a = mxCreateDoubleMatrix(1, 1, mxREAL);
  *static_cast<double*>(a->real) = value;
  return a;
}
mxArray* mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classId, mxComplexity complexity) {
  return create_array(current_mex_call(), classId, dims_of(m, n), complexity == mxCOMPLEX);
}
mxArray* mxCreateUninitNumericMatrix(mwSize m, mwSize n, mxClassID classId,
                                     mxComplexity complexity) {
  return mxCreateNumericMatrix(m, n, classId, complexity);
}
mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classId,
                              mxComplexity complexity) {
  return create_array(current_mex_call(), classId, normal_dims(dims, ndim),
                      complexity == mxCOMPLEX);
}
mxArray* mxCreateLogicalMatrix(mwSize m, mwSize n) {
  return create_array(current_mex_call(), mxLOGICAL_CLASS, dims_of(m, n), false);
}
mxArray* mxCreateLogicalScalar(mxLogical value) {
  mxArray* a = mxCreateLogicalMatrix(1, 1);
  *static_cast<mxLogical*>(a->real) = value;
  return a;
}
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nFields, const char** fieldNames) {
  std::vector<std::string> names;
  // Names are copied into strings, so the caller's pointers need not outlive the call.
  for (int k = 0; k < nFields; ++k) names.emplace_back(fieldNames[k]);
  return create_struct(current_mex_call(), dims_of(m, n), names);
}
mxArray* mxCreateCellMatrix(mwSize m, mwSize n) {
  return create_cell(current_mex_call(), dims_of(m, n));
}

// Deep copy: struct and cell children are duplicated recursively and null slots stay null. Each
// copy, children included, is registered in the current call.
mxArray* mxDuplicateArray(const mxArray* a) {
  MexCall& call = current_mex_call();
  if (a->classId == mxSTRUCT_CLASS || a->classId == mxCELL_CLASS) {
    mxArray* copy = a->classId == mxSTRUCT_CLASS ? create_struct(call, a->dims, a->fieldNames)
                                                 : create_cell(call, a->dims);
    for (std::size_t k = 0; k < a->values.size(); ++k) {
      copy->values[k] = a->values[k] == nullptr ? nullptr : mxDuplicateArray(a->values[k]);
    }
    return copy;
  }
  mxArray* copy = create_array(call, a->classId, a->dims, a->complex);
  const std::size_t bytes = mxGetNumberOfElements(a) * element_size(a->classId);
  if (bytes > 0) {
    std::memcpy(copy->real, a->real, bytes);
    // The imaginary block is copied only for a complex array, the only case where create_array
    // made one.
    if (a->complex) std::memcpy(copy->imag, a->imag, bytes);
  }
  return copy;
}

void mxDestroyArray(mxArray* a) {
  if (a != nullptr) current_mex_call().destroy(a);
}

int mxGetNumberOfFields(const mxArray* a) {
  return a->classId == mxSTRUCT_CLASS ? static_cast<int>(a->fieldNames.size()) : 0;
}
const char* mxGetFieldNameByNumber(const mxArray* a, int field) {
  if (a->classId != mxSTRUCT_CLASS || field < 0 ||
      field >= static_cast<int>(a->fieldNames.size())) {
    return nullptr;
  }
  // The pointer stays valid while the array lives and no field is added to it.
  return a->fieldNames[field].c_str();
}
// Exact, linear name match. The -1 for a missing name makes the getters and setters below reject
// the field.
int mxGetFieldNumber(const mxArray* a, const char* name) {
  if (a->classId != mxSTRUCT_CLASS) return -1;
  for (std::size_t k = 0; k < a->fieldNames.size(); ++k) {
    if (a->fieldNames[k] == name) return static_cast<int>(k);
  }
  return -1;
}
mxArray* mxGetFieldByNumber(const mxArray* a, mwIndex index, int field) {
  if (a->classId != mxSTRUCT_CLASS || field < 0 ||
      field >= static_cast<int>(a->fieldNames.size()) || index >= mxGetNumberOfElements(a)) {
    return nullptr;
  }
  // E.g. with 3 fields, field 2 of element 1 is slot 5. An invalid request and an unset field both
  // give nullptr.
  return a->values[index * a->fieldNames.size() + field];
}
mxArray* mxGetField(const mxArray* a, mwIndex index, const char* name) {
  return mxGetFieldByNumber(a, index, mxGetFieldNumber(a, name));
}
void mxSetFieldByNumber(mxArray* a, mwIndex index, int field, mxArray* value) {
  if (a->classId != mxSTRUCT_CLASS || field < 0 ||
      field >= static_cast<int>(a->fieldNames.size()) || index >= mxGetNumberOfElements(a)) {
    return;
  }
  // Invalid arguments are ignored. The old value is overwritten without being destroyed and stays
  // in the call until it ends.
  a->values[index * a->fieldNames.size() + field] = value;
}
void mxSetField(mxArray* a, mwIndex index, const char* name, mxArray* value) {
  mxSetFieldByNumber(a, index, mxGetFieldNumber(a, name), value);
}
int mxAddField(mxArray* a, const char* name) {
  if (a->classId != mxSTRUCT_CLASS) return -1;
  const int existing = mxGetFieldNumber(a, name);
  // An existing name returns its number and changes nothing.
  if (existing >= 0) return existing;
  const std::size_t oldFields = a->fieldNames.size();
  const std::size_t n = mxGetNumberOfElements(a);
  // Rebuilt with a stride one larger, leaving the new field null in every element. E.g. 2 elements
  // with 2 fields move slots 0, 1, 2, 3 to 0, 1, 3, 4.
  std::vector<mxArray*> values(n * (oldFields + 1), nullptr);
  for (std::size_t e = 0; e < n; ++e) {
    for (std::size_t f = 0; f < oldFields; ++f) {
      values[e * (oldFields + 1) + f] = a->values[e * oldFields + f];
    }
  }
  a->fieldNames.emplace_back(name);
  a->values.swap(values);
  return static_cast<int>(oldFields);
}
mxArray* mxGetCell(const mxArray* a, mwIndex index) {
  // Cells index values directly; a wrong class or an index out of range gives nullptr.
  if (a->classId != mxCELL_CLASS || index >= a->values.size()) return nullptr;
  return a->values[index];
}
void mxSetCell(mxArray* a, mwIndex index, mxArray* value) {
  if (a->classId != mxCELL_CLASS || index >= a->values.size()) return;
  a->values[index] = value;
}

void* mxMalloc(mwSize bytes) { return current_mex_call().allocate(bytes, false); }
void* mxCalloc(mwSize count, mwSize size) { return current_mex_call().allocate(count * size, true); }
void* mxRealloc(void* block, mwSize bytes) { return current_mex_call().reallocate(block, bytes); }
void mxFree(void* block) { current_mex_call().free_block(block); }

int mexPrintf(const char* format, ...) {
  // Text nobody reads is not even formatted: a scan prints a line per point.
  MexCall& call = current_mex_call();
  // With no print callback, 0 is returned and nothing is formatted.
  if (!call.print) return 0;
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  call.print(text);
  return static_cast<int>(text.size());
}

// The message is used as plain text, not as a format, and the identifier is empty. The throw
// leaves the gateway, and the arena frees what it made.
void mexErrMsgTxt(const char* message) { throw MexHostError("", message); }

void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  throw MexHostError(identifier, text);
}

void mexWarnMsgTxt(const char* message) {
  // Warnings do not stop the call; they collect in order in the call's list.
  current_mex_call().warnings.emplace_back("", message);
}

void mexWarnMsgIdAndTxt(const char* identifier, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  current_mex_call().warnings.emplace_back(identifier, text);
}

// The text belongs to the current MexCall and lives only as long as that call.
const char* mexFunctionName() { return current_mex_call().function_name().c_str(); }
