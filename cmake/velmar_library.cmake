# What each installed library has: its Velmar:: name (the same in a parent
# project that adds this tree), position-independent code, the version and
# SONAME of a shared build (libvelmar.so.1), and the folder of its headers
# (HEADERS, by default its own), which is include/velmar/ once installed. A
# shared library exports only the names that cmake/exports.map lets out, and
# finds the others it needs beside itself, wherever the prefix is.
function(velmar_library target)
  cmake_parse_arguments(ARG "" "HEADERS" "" ${ARGN})
  if(NOT ARG_HEADERS)
    set(ARG_HEADERS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  add_library(Velmar::${target} ALIAS ${target})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${ARG_HEADERS}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/velmar>)
  if(BUILD_SHARED_LIBS)
    target_link_options(${target} PRIVATE
      "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exports.map)
  endif()
endfunction()
