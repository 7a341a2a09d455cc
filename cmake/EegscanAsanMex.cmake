# With EEGSCAN_ASAN_MEX, the MEX files are built a second time with
# AddressSanitizer, as a separate build tree of the same sources in
# asan/ (MEX files in asan/mex), so that the randomized argument test can run
# on them without reconfiguring anything inside a test.
set(EEGSCAN_ASAN_MEX_DIR "")
if(NOT EEGSCAN_ASAN_MEX OR NOT EEGSCAN_MKOCTFILE)
  return()
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                OUTPUT_VARIABLE EEGSCAN_LIBASAN OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE libasanResult)
if(NOT libasanResult EQUAL 0 OR NOT IS_ABSOLUTE "${EEGSCAN_LIBASAN}" OR NOT EXISTS "${EEGSCAN_LIBASAN}")
  message(STATUS "No AddressSanitizer library for ${CMAKE_CXX_COMPILER}: the sanitized MEX files are not built")
  return()
endif()

include(ExternalProject)
ExternalProject_Add(eegscan_asan_mex
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/asan
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
             "-DCMAKE_CXX_FLAGS=-fsanitize=address -fno-omit-frame-pointer"
             -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address
             -DEEGSCAN_BUILD_TESTS=OFF -DEEGSCAN_BUILD_BENCH=OFF -DEEGSCAN_ASAN_MEX=OFF
             -DEEGSCAN_BUILD_PYTHON=OFF
             -DCMAKE_DISABLE_FIND_PACKAGE_Matlab=ON
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  EXCLUDE_FROM_ALL OFF)
set(EEGSCAN_ASAN_MEX_DIR ${CMAKE_BINARY_DIR}/asan/mex)
