// The MEX API as the Python binding provides it.
//
// The gateways in mex/ are written against the MEX API that MATLAB and
// Octave share. The Python module compiles the very same gateway sources
// against this header, so a Python call runs the same argument checks, the
// same messages and the same computation as the Octave call. Arrays live in
// the call's arena (mex_host.h): everything created during a call is
// released when the call ends, as MATLAB does with the temporaries of a MEX
// call. The error exits throw MexHostError instead of leaving the function
// through the host.
//
// Only what the gateways use is provided: real and complex double, logical,
// char, the integer classes, structs and cells; no sparse arrays.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef std::ptrdiff_t mwSignedIndex;
typedef bool mxLogical;
// Characters are held one byte each (UTF-8 text from Python), as in Octave.
typedef char mxChar;

typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

struct mxArray_tag;
typedef struct mxArray_tag mxArray;

// Element access and shape.
double* mxGetPr(const mxArray* array);
double* mxGetPi(const mxArray* array);
void* mxGetData(const mxArray* array);
mxLogical* mxGetLogicals(const mxArray* array);
void mxSetPr(mxArray* array, double* data);
void mxSetData(mxArray* array, void* data);
std::size_t mxGetNumberOfElements(const mxArray* array);
std::size_t mxGetM(const mxArray* array);
std::size_t mxGetN(const mxArray* array);
void mxSetM(mxArray* array, std::size_t m);
void mxSetN(mxArray* array, std::size_t n);
mwSize mxGetNumberOfDimensions(const mxArray* array);
const mwSize* mxGetDimensions(const mxArray* array);
int mxSetDimensions(mxArray* array, const mwSize* dims, mwSize ndim);
std::size_t mxGetElementSize(const mxArray* array);

// Class tests.
mxClassID mxGetClassID(const mxArray* array);
const char* mxGetClassName(const mxArray* array);
bool mxIsClass(const mxArray* array, const char* name);
bool mxIsDouble(const mxArray* array);
bool mxIsSingle(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsChar(const mxArray* array);
bool mxIsLogical(const mxArray* array);
bool mxIsNumeric(const mxArray* array);
bool mxIsStruct(const mxArray* array);
bool mxIsCell(const mxArray* array);
bool mxIsEmpty(const mxArray* array);
bool mxIsInt8(const mxArray* array);
bool mxIsUint8(const mxArray* array);
bool mxIsInt16(const mxArray* array);
bool mxIsUint16(const mxArray* array);
bool mxIsInt32(const mxArray* array);
bool mxIsUint32(const mxArray* array);
bool mxIsInt64(const mxArray* array);
bool mxIsUint64(const mxArray* array);
bool mxIsFunctionHandle(const mxArray* array);
bool mxIsLogicalScalar(const mxArray* array);
bool mxIsLogicalScalarTrue(const mxArray* array);
bool mxIsScalar(const mxArray* array);
bool mxIsFinite(double value);
bool mxIsInf(double value);
bool mxIsNaN(double value);
double mxGetInf();
double mxGetNaN();
double mxGetEps();
double mxGetScalar(const mxArray* array);

// Character arrays. mxGetString copies at most length - 1 characters and a
// terminating NUL; it returns 1 when the array is not char or did not fit.
int mxGetString(const mxArray* array, char* buffer, mwSize length);
mxChar* mxGetChars(const mxArray* array);
char* mxArrayToString(const mxArray* array);
mxArray* mxCreateString(const char* text);

// Creation and destruction.
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity);
mxArray* mxCreateDoubleScalar(double value);
mxArray* mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classId, mxComplexity complexity);
// As mxCreateNumericMatrix (this host zeroes every array it makes).
mxArray* mxCreateUninitNumericMatrix(mwSize m, mwSize n, mxClassID classId,
                                     mxComplexity complexity);
mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classId,
                              mxComplexity complexity);
mxArray* mxCreateLogicalMatrix(mwSize m, mwSize n);
mxArray* mxCreateLogicalScalar(mxLogical value);
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nFields, const char** fieldNames);
mxArray* mxCreateCellMatrix(mwSize m, mwSize n);
mxArray* mxDuplicateArray(const mxArray* array);
void mxDestroyArray(mxArray* array);

// Structs and cells.
int mxGetNumberOfFields(const mxArray* array);
const char* mxGetFieldNameByNumber(const mxArray* array, int field);
int mxGetFieldNumber(const mxArray* array, const char* name);
mxArray* mxGetField(const mxArray* array, mwIndex index, const char* name);
mxArray* mxGetFieldByNumber(const mxArray* array, mwIndex index, int field);
void mxSetField(mxArray* array, mwIndex index, const char* name, mxArray* value);
void mxSetFieldByNumber(mxArray* array, mwIndex index, int field, mxArray* value);
int mxAddField(mxArray* array, const char* name);
mxArray* mxGetCell(const mxArray* array, mwIndex index);
void mxSetCell(mxArray* array, mwIndex index, mxArray* value);

// Host memory: blocks not freed by the gateway are freed when the call ends.
void* mxMalloc(mwSize bytes);
void* mxCalloc(mwSize count, mwSize size);
void* mxRealloc(void* block, mwSize bytes);
void mxFree(void* block);

// Output and error exits.
int mexPrintf(const char* format, ...);
void mexErrMsgTxt(const char* message);
void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...);
void mexWarnMsgTxt(const char* message);
void mexWarnMsgIdAndTxt(const char* identifier, const char* format, ...);
const char* mexFunctionName();
