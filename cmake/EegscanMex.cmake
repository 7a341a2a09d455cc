# eegscan_add_mex(<name> SOURCES <files...> LIBS <targets...> [DEFINITIONS <defs...>]
#                 HELP <template> [TWIN <name>])
#
# Builds <name>.mex for GNU Octave the way `mkoctfile --mex` does (Octave's
# include flags, -shared, -Wl,-Bsymbolic, host symbols resolved at load time)
# into EEGSCAN_MEX_DIR, together with its help file <name>.m made from the
# template (mex/help_tool/make_help.cpp; TWIN names the other function built
# from the same template). Where FindMatlab finds a MATLAB, the same sources also
# build as a MATLAB MEX file named <name> in EEGSCAN_MEX_DIR/matlab.

find_program(EEGSCAN_MKOCTFILE mkoctfile)
if(EEGSCAN_MKOCTFILE)
  execute_process(COMMAND ${EEGSCAN_MKOCTFILE} -p OCTINCLUDEDIR
                  OUTPUT_VARIABLE EEGSCAN_OCTAVE_INCLUDE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${EEGSCAN_MKOCTFILE} --version
                  OUTPUT_VARIABLE EEGSCAN_OCTAVE_VERSION ERROR_VARIABLE EEGSCAN_OCTAVE_VERSION
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  message(STATUS "Octave MEX headers: ${EEGSCAN_OCTAVE_INCLUDE_DIR}")
else()
  message(WARNING "mkoctfile not found: the Octave MEX files are not built (install liboctave-dev)")
endif()

find_package(Matlab QUIET COMPONENTS MX_LIBRARY)

# Octave 8 and later refuse a MEX file without this marker, which
# `mkoctfile --mex` adds; Octave 7 ignores it.
set(EEGSCAN_MEX_MARKER ${CMAKE_CURRENT_LIST_DIR}/octave_mex_soversion.cpp)

function(eegscan_add_mex name)
  cmake_parse_arguments(ARG "PRIVATE" "HELP;TWIN" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  # A PRIVATE gateway is a helper of the host-language functions beside it:
  # it goes to the private/ folder, where only they see it, and has no help
  # file; other bindings list it under a name of their own (Python: _<name>).
  set(outputDir ${EEGSCAN_MEX_DIR})
  set(matlabDir ${EEGSCAN_MEX_DIR}/matlab)
  if(ARG_PRIVATE)
    set(outputDir ${EEGSCAN_MEX_DIR}/private)
    set(matlabDir ${EEGSCAN_MEX_DIR}/matlab/private)
  endif()
  # Every gateway is also recorded, so that other bindings (python/) can build
  # the same sources against their own host.
  set(absoluteSources)
  foreach(source ${ARG_SOURCES})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND absoluteSources ${source})
  endforeach()
  # A private one is recorded apart: other bindings keep it internal too.
  if(ARG_PRIVATE)
    set_property(GLOBAL APPEND PROPERTY EEGSCAN_PRIVATE_GATEWAYS ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY EEGSCAN_GATEWAYS ${name})
  endif()
  set_property(GLOBAL PROPERTY EEGSCAN_GATEWAY_${name}_SOURCES ${absoluteSources})
  set_property(GLOBAL PROPERTY EEGSCAN_GATEWAY_${name}_LIBS ${ARG_LIBS})
  set_property(GLOBAL PROPERTY EEGSCAN_GATEWAY_${name}_DEFINITIONS ${ARG_DEFINITIONS})
  if(EEGSCAN_MKOCTFILE)
    add_library(${name}_mex MODULE ${ARG_SOURCES} ${EEGSCAN_MEX_MARKER})
    target_compile_definitions(${name}_mex PRIVATE EEGSCAN_MEX_NAME="${name}" ${ARG_DEFINITIONS})
    target_link_libraries(${name}_mex PRIVATE eegscan_host ${ARG_LIBS})
    target_link_options(${name}_mex PRIVATE -Wl,-Bsymbolic)
    set_target_properties(${name}_mex PROPERTIES
      PREFIX "" SUFFIX ".mex" OUTPUT_NAME ${name}
      LIBRARY_OUTPUT_DIRECTORY ${outputDir})
    set_property(GLOBAL APPEND PROPERTY EEGSCAN_MEX_TARGETS ${name}_mex)
  endif()
  # The help file beside each MEX file, made from its template whenever the
  # template or the table of error kinds changes.
  if(ARG_HELP)
    eegscan_add_help(${name} ${ARG_HELP} "${ARG_TWIN}")
  endif()
  if(Matlab_FOUND)
    matlab_add_mex(NAME ${name}_matlab SRC ${ARG_SOURCES} OUTPUT_NAME ${name}
                   LINK_TO eegscan_host_matlab ${ARG_LIBS})
    target_compile_definitions(${name}_matlab PRIVATE EEGSCAN_MEX_NAME="${name}" ${ARG_DEFINITIONS})
    set_target_properties(${name}_matlab PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${matlabDir})
    # MATLAB ships an older libstdc++ than the one the C++17 code needs.
    target_link_options(${name}_matlab PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# eegscan_add_help(<name> <template> <twin>): <name>.m in the MEX folder(s),
# made from the template by make_help.
function(eegscan_add_help name template twin)
  set(helpCopies ${EEGSCAN_MEX_DIR}/${name}.m)
  if(Matlab_FOUND)
    list(APPEND helpCopies ${EEGSCAN_MEX_DIR}/matlab/${name}.m)
  endif()
  set(commands)
  foreach(copy ${helpCopies})
    list(APPEND commands COMMAND eegscan_make_help ${template} ${copy} ${name} ${twin})
  endforeach()
  add_custom_command(OUTPUT ${helpCopies} ${commands}
                     DEPENDS ${template} eegscan_make_help
                     COMMENT "Help file of ${name}")
  add_custom_target(${name}_help ALL DEPENDS ${helpCopies})
endfunction()

# eegscan_add_m_function(<name> [TEMPLATE <file>]): a function of the toolkit
# written in the host's language, mex/<name>.m, put beside the MEX files
# (its help comes through make_help like every other).
function(eegscan_add_m_function name)
  cmake_parse_arguments(ARG "" "TEMPLATE" "" ${ARGN})
  if(NOT ARG_TEMPLATE)
    set(ARG_TEMPLATE ${PROJECT_SOURCE_DIR}/mex/${name}.m)
  endif()
  eegscan_add_help(${name} ${ARG_TEMPLATE} "")
endfunction()

# eegscan_add_private_m_functions(<files...>): helpers of the host-language
# functions (mex/private/<name>.m, one function per file), copied into the
# private/ folder beside the MEX files (and MATLAB's), where only the
# functions of the folder above see them, whenever one changes.
function(eegscan_add_private_m_functions)
  set(copies)
  foreach(source ${ARGN})
    get_filename_component(fileName ${source} NAME)
    set(targets ${EEGSCAN_MEX_DIR}/private/${fileName})
    if(Matlab_FOUND)
      list(APPEND targets ${EEGSCAN_MEX_DIR}/matlab/private/${fileName})
    endif()
    foreach(target ${targets})
      add_custom_command(OUTPUT ${target}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${target}
        DEPENDS ${source})
      list(APPEND copies ${target})
    endforeach()
  endforeach()
  add_custom_target(eegscan_private_m_functions ALL DEPENDS ${copies})
endfunction()
