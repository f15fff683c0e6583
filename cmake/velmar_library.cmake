# How the tree's libraries are made.
#
# Headers. The chief headers keep their place beside their sources; the build
# tree holds include/velmar/, links to them laid out as they are installed
# (velmar/velmar.h, velmar/velmar_sound.h, velmar/openal.h, velmar/platform/).
# Every route (installed, add_subdirectory, FetchContent) therefore hands out
# one folder in which <velmar/velmar.h> and its neighbours resolve, and the
# headers' own relative includes ("platform/platform.h") resolve there exactly
# as they do once installed: a header that the installed set lacks fails in the
# tree too.
#
# Flavours. With BUILD_SHARED_LIBS each library is a shared one (libvelmar.so.2,
# exporting only what cmake/exports.map lets out) and, from the same objects, a
# static one beside it (`<name>_static`, libvelmar.a), so one prefix can hold
# both; without it, the static one alone. Velmar::<name> is the library of the
# build's flavour, Velmar::<name>_static always the static one.

set(VELMAR_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)

# The strict warnings the libraries' own sources are held to, and the demo's,
# the tools', the examples' and the README's snippets; PRIVATE, so they never
# reach a program that uses the libraries. (The tests keep the common set.)
set(VELMAR_STRICT_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
function(velmar_strict_warnings target)
  target_compile_options(${target} PRIVATE ${VELMAR_STRICT_WARNINGS})
endfunction()

# velmar_public_header(SOURCE INSTALLED): SOURCE (from the project's root) is
# installed as include/INSTALLED, and linked there in the build tree.
function(velmar_public_header source installed)
  get_filename_component(folder ${VELMAR_INCLUDE_DIR}/${installed} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${source} ${VELMAR_INCLUDE_DIR}/${installed}
       COPY_ON_ERROR SYMBOLIC)
  set_property(GLOBAL APPEND PROPERTY VELMAR_PUBLIC_HEADERS "${source}|${installed}")
endfunction()

# The static library of a library of ours, or the name itself for any other.
function(velmar_static_of out)
  set(result)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      get_target_property(twin ${lib} VELMAR_STATIC)
      if(twin)
        set(lib ${twin})
      endif()
    endif()
    list(APPEND result ${lib})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# velmar_library(NAME OBJECTS objects... [PUBLIC libs...] [PRIVATE libs...])
# Makes the library NAME of the build's flavour from the objects, and with
# BUILD_SHARED_LIBS its static twin NAME_static; links each with the given
# libraries (a library of ours by the twin of the same flavour).
function(velmar_library name)
  cmake_parse_arguments(ARG "" "" "OBJECTS;PUBLIC;PRIVATE" ${ARGN})
  if(BUILD_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_OBJECTS})
    # No RUNPATH once installed (a packaged library finds its neighbours in
    # the system's folders); every undefined name must come from a library
    # it links.
    set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION}
                                             SOVERSION ${PROJECT_VERSION_MAJOR})
    target_link_options(${name} PRIVATE "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map"
                        "LINKER:--no-undefined")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exports.map)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    set_property(GLOBAL APPEND PROPERTY VELMAR_SHARED_LIBRARIES ${name})
    set(static ${name}_static)
    add_library(${static} STATIC ${ARG_OBJECTS})
    set_target_properties(${static} PROPERTIES OUTPUT_NAME ${name})
    add_library(Velmar::${name}_static ALIAS ${static})
  else()
    set(static ${name})
    add_library(${static} STATIC ${ARG_OBJECTS})
  endif()
  set_target_properties(${static} PROPERTIES EXPORT_NAME ${name}_static)
  set_property(TARGET ${name} PROPERTY VELMAR_STATIC ${static})
  velmar_static_of(static_public ${ARG_PUBLIC})
  velmar_static_of(static_private ${ARG_PRIVATE})
  target_link_libraries(${static} PUBLIC ${static_public} PRIVATE ${static_private})
  set_property(GLOBAL APPEND PROPERTY VELMAR_STATIC_LIBRARIES ${static})

  add_library(Velmar::${name} ALIAS ${name})
  if(NOT BUILD_SHARED_LIBS)
    add_library(Velmar::${name}_static ALIAS ${name})
  endif()
  set(targets ${name} ${static})
  list(REMOVE_DUPLICATES targets)
  foreach(target ${targets})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_features(${target} PUBLIC cxx_std_17)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${VELMAR_INCLUDE_DIR}>
                                                $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  endforeach()
endfunction()
