# Installs the three libraries with the platform layer, their chief headers
# under include/velmar/, the CMake package `Velmar` (targets Velmar::velmar,
# Velmar::velmar_sound, Velmar::openal_binding) and one pkg-config file each.
include(CMakePackageConfigHelpers)

set(VELMAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velmar)
set(VELMAR_LIBRARIES velmar velmar_sound openal_binding velmar_platform_system)

install(TARGETS ${VELMAR_LIBRARIES} EXPORT VelmarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/velmar/velmar.h ${PROJECT_SOURCE_DIR}/velmar_sound/velmar_sound.h
              ${PROJECT_SOURCE_DIR}/openal_binding/openal.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmar)
install(FILES ${PROJECT_SOURCE_DIR}/velmar/platform/platform.h
              ${PROJECT_SOURCE_DIR}/velmar/platform/pictures.h
              ${PROJECT_SOURCE_DIR}/velmar/platform/files.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmar/platform)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmar)

install(EXPORT VelmarTargets NAMESPACE Velmar:: DESTINATION ${VELMAR_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VelmarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VelmarConfig.cmake INSTALL_DESTINATION ${VELMAR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelmarConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VelmarConfig.cmake ${PROJECT_BINARY_DIR}/VelmarConfigVersion.cmake
        DESTINATION ${VELMAR_CMAKE_DIR})

# pkg-config. A shared library names its own dependencies (DT_NEEDED), so
# they stay private; a static archive does not, so `pkg-config --libs` must
# hand them out itself, or a plain `--libs velmar` link would fail.
set(PC_DL_LIBS)
foreach(lib ${CMAKE_DL_LIBS})
  string(APPEND PC_DL_LIBS " -l${lib}")
endforeach()
set(PC_VELMAR_PRIVATE_REQUIRES "x11 xext xrender glx glu libpng")
set(PC_VELMAR_PRIVATE_LIBS "-lvelmar_platform_system${PC_DL_LIBS}")
if(CMAKE_THREAD_LIBS_INIT)
  string(APPEND PC_VELMAR_PRIVATE_LIBS " ${CMAKE_THREAD_LIBS_INIT}")
endif()
set(PC_SOUND_PRIVATE_REQUIRES "openal_binding")
if(BUILD_SHARED_LIBS)
  set(PC_VELMAR_REQUIRES "opengl")
  set(PC_VELMAR_LIBS "-lvelmar")
  set(PC_SOUND_REQUIRES "velmar")
  set(PC_BINDING_LIBS "-lopenal_binding")
else()
  set(PC_VELMAR_REQUIRES "opengl ${PC_VELMAR_PRIVATE_REQUIRES}")
  set(PC_VELMAR_PRIVATE_REQUIRES "")
  set(PC_VELMAR_LIBS "-lvelmar ${PC_VELMAR_PRIVATE_LIBS}")
  set(PC_BINDING_LIBS "-lopenal_binding ${PC_VELMAR_PRIVATE_LIBS}")
  set(PC_VELMAR_PRIVATE_LIBS "")
  set(PC_SOUND_REQUIRES "velmar ${PC_SOUND_PRIVATE_REQUIRES}")
  set(PC_SOUND_PRIVATE_REQUIRES "")
endif()
# The prefix is found from the file's own place, so the files stay right
# whatever --prefix `cmake --install` is given.
file(RELATIVE_PATH PC_UP /x/${CMAKE_INSTALL_LIBDIR}/pkgconfig /x)
string(REGEX REPLACE "/$" "" PC_UP "${PC_UP}")
set(PC_PREFIX "\${pcfiledir}/${PC_UP}")
foreach(pc velmar velmar_sound openal_binding)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
