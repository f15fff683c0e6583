# Installs the libraries (shared and static beside each other, or static
# alone), their chief headers under include/velmar/, the CMake package
# `Velmar` and one pkg-config file each, in two components:
#   Velmar_Runtime      the shared libraries (libvelmar.so.2 ...)
#   Velmar_Development  headers, static libraries, the shared libraries' link
#                       names, the CMake package, the pkg-config files
# Without AUDIO3D_INSTALL the rules stay, outside a plain `cmake --install`:
# the targets are in an export set all the same, so a parent project can
# install and export a library of its own that links them.
include(CMakePackageConfigHelpers)

set(VELMAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velmar)
# Links to the static libraries, in a folder of their own: see velmar.pc.in.
set(VELMAR_STATIC_LINK_DIR ${CMAKE_INSTALL_LIBDIR}/velmar-static)
set(RUNTIME Velmar_Runtime)
set(DEVELOPMENT Velmar_Development)
if(NOT AUDIO3D_INSTALL)
  set(NOT_BY_DEFAULT EXCLUDE_FROM_ALL)
endif()

get_property(SHARED_LIBRARIES GLOBAL PROPERTY VELMAR_SHARED_LIBRARIES)
get_property(STATIC_LIBRARIES GLOBAL PROPERTY VELMAR_STATIC_LIBRARIES)
if(SHARED_LIBRARIES)
  install(TARGETS ${SHARED_LIBRARIES} EXPORT VelmarSharedTargets ${NOT_BY_DEFAULT}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${RUNTIME}
            NAMELINK_COMPONENT ${DEVELOPMENT})
  install(EXPORT VelmarSharedTargets NAMESPACE Velmar:: DESTINATION ${VELMAR_CMAKE_DIR}
          COMPONENT ${DEVELOPMENT} ${NOT_BY_DEFAULT})
endif()
install(TARGETS ${STATIC_LIBRARIES} EXPORT VelmarStaticTargets ${NOT_BY_DEFAULT}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${DEVELOPMENT})
install(EXPORT VelmarStaticTargets NAMESPACE Velmar:: DESTINATION ${VELMAR_CMAKE_DIR}
        COMPONENT ${DEVELOPMENT} ${NOT_BY_DEFAULT})
foreach(lib ${STATIC_LIBRARIES})
  get_target_property(file ${lib} OUTPUT_NAME)
  if(NOT file)
    set(file ${lib})
  endif()
  set(file ${CMAKE_STATIC_LIBRARY_PREFIX}${file}${CMAKE_STATIC_LIBRARY_SUFFIX})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/velmar-static)
  file(CREATE_LINK ../${file} ${PROJECT_BINARY_DIR}/velmar-static/${file} SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/velmar-static/${file} DESTINATION ${VELMAR_STATIC_LINK_DIR}
          COMPONENT ${DEVELOPMENT} ${NOT_BY_DEFAULT})
endforeach()

get_property(HEADERS GLOBAL PROPERTY VELMAR_PUBLIC_HEADERS)
foreach(header ${HEADERS})
  string(REPLACE "|" ";" header "${header}")
  list(GET header 0 source)
  list(GET header 1 installed)
  get_filename_component(folder ${installed} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${source} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder}
          COMPONENT ${DEVELOPMENT} ${NOT_BY_DEFAULT})
endforeach()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VelmarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VelmarConfig.cmake INSTALL_DESTINATION ${VELMAR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelmarConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VelmarConfig.cmake ${PROJECT_BINARY_DIR}/VelmarConfigVersion.cmake
        DESTINATION ${VELMAR_CMAKE_DIR} COMPONENT ${DEVELOPMENT} ${NOT_BY_DEFAULT})

# pkg-config. The files are the same whichever flavour is installed: --libs
# gives the shared libraries, --static the static ones with what they need.
# The prefix is found from the file's own place, so the files stay right
# whatever --prefix `cmake --install` is given (or wherever a package is
# unpacked).
file(RELATIVE_PATH PC_UP /x/${CMAKE_INSTALL_LIBDIR}/pkgconfig /x)
string(REGEX REPLACE "/$" "" PC_UP "${PC_UP}")
set(PC_PREFIX "\${pcfiledir}/${PC_UP}")
set(PC_DL_LIBS)
foreach(lib ${CMAKE_DL_LIBS})
  string(APPEND PC_DL_LIBS " -l${lib}")
endforeach()
# The platform prepares its first GL window on a thread of its own.
set(PC_THREAD_LIBS)
if(CMAKE_THREAD_LIBS_INIT)
  set(PC_THREAD_LIBS " ${CMAKE_THREAD_LIBS_INIT}")
endif()
foreach(pc velmar velmar_sound openal_binding velmar_platform_system)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT ${DEVELOPMENT} ${NOT_BY_DEFAULT})
endforeach()

# The licence; the Debian packages carry it in each package's folder instead
# (cmake/debian.cmake).
if(NOT AUDIO3D_DEBIAN)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmar
          COMPONENT ${DEVELOPMENT} ${NOT_BY_DEFAULT})
endif()
