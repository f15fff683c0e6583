# Debian packages of the tree, made by CPack from a shared build installed
# under /usr (scripts/build.sh deb):
#   libvelmar2     the shared libraries             (component Velmar_Runtime)
#   libvelmar-dev  headers, static libraries, link names, CMake package,
#                  pkg-config files                  (component Velmar_Development)
#   audio3d-demo   the demo, its four sounds and a command that starts it
#                  among them                        (component Audio3d_Demo)
# Each package carries its copyright and changelog in /usr/share/doc/NAME/
# (installed with AUDIO3D_DEBIAN, which scripts/build.sh deb sets); the other
# files come from the components' install rules.
set(VELMAR_DEBIAN_REVISION 1)
set(VELMAR_DEBIAN_MAINTAINER "Velmar maintainers <velmar@lists.velmar.dev>"
    CACHE STRING "Maintainer field of the Debian packages")
set(DEBIAN_VERSION ${PROJECT_VERSION}-${VELMAR_DEBIAN_REVISION})
set(DEBIAN_MAINTAINER ${VELMAR_DEBIAN_MAINTAINER})

# Package names by component.
set(DEBIAN_PACKAGE_Velmar_Runtime libvelmar${PROJECT_VERSION_MAJOR})
set(DEBIAN_PACKAGE_Velmar_Development libvelmar-dev)
set(DEBIAN_PACKAGE_Audio3d_Demo audio3d-demo)

set(DEBIAN_COMPONENTS Velmar_Runtime Velmar_Development)
if(AUDIO3D_DEMO)
  list(APPEND DEBIAN_COMPONENTS Audio3d_Demo)
endif()
# What only the packages need: copyright, changelog and lintian overrides.
if(AUDIO3D_DEBIAN)
  # The changelog, compressed as Debian's tools do (maximum, no time stamp).
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog
                 @ONLY)
  find_program(GZIP gzip REQUIRED)
  execute_process(COMMAND ${GZIP} -9nc INPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog
                  OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
  foreach(component ${DEBIAN_COMPONENTS})
    set(package ${DEBIAN_PACKAGE_${component}})
    set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc} RENAME copyright
            COMPONENT ${component})
    install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz DESTINATION ${doc}
            COMPONENT ${component})
    # What lintian reports that does not apply to packages made outside the
    # Debian archive, with the reason.
    set(overrides "# Made outside the Debian archive: there is no ITP bug to close.\n")
    string(APPEND overrides "${package}: initial-upload-closes-no-bugs\n")
    if(component STREQUAL Velmar_Runtime)
      string(APPEND overrides "# CPack's own postinst and postrm call ldconfig; the package's ldconfig\n"
                              "# trigger (packaging/triggers) is what keeps the cache.\n"
                              "${package}: maintscript-calls-ldconfig\n")
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/debian/${package}.overrides "${overrides}")
    install(FILES ${PROJECT_BINARY_DIR}/debian/${package}.overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
            COMPONENT ${component})
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmar)
set(CPACK_PACKAGE_VENDOR "The Velmar and Audio 3D demo authors")
set(CPACK_PACKAGE_CONTACT ${VELMAR_DEBIAN_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${DEBIAN_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELMAR_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps reads our own libraries in the build tree; the packages that
# hold them are named below.
get_property(SHARED_LIBRARIES GLOBAL PROPERTY VELMAR_SHARED_LIBRARIES)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
foreach(lib ${SHARED_LIBRARIES})
  get_target_property(folder ${lib} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${folder})
endforeach()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
foreach(component ${DEBIAN_COMPONENTS})
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${DEBIAN_PACKAGE_${component}})
endforeach()

set(RUNTIME_PACKAGE "${DEBIAN_PACKAGE_Velmar_Runtime} (= ${DEBIAN_VERSION})")
# Each component's description begins with its own synopsis line: CPack puts
# the package-wide summary in front of it unless that is CPack's default text.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(ABOUT_VELMAR "Velmar opens one OpenGL window with its message pump, keyboard, mouse-driven
view, projection, lighting, solids and image buttons, over Xlib, GLX and
XShape. Its sound module places sounds around a listener through OpenAL
Soft, which it loads at run time.")

set(CPACK_DEBIAN_VELMAR_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_VELMAR_RUNTIME_PACKAGE_RECOMMENDS "libopenal1")
# The loader's cache follows the libraries through libc's ldconfig trigger.
set(CPACK_DEBIAN_VELMAR_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_VELMAR_RUNTIME_DESCRIPTION "OpenGL window and 3D sound library - shared libraries
${ABOUT_VELMAR}

This package holds the shared libraries.")

set(CPACK_DEBIAN_VELMAR_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_VELMAR_DEVELOPMENT_PACKAGE_DEPENDS "${RUNTIME_PACKAGE}, libgl-dev, libopenal-dev")
set(CPACK_DEBIAN_VELMAR_DEVELOPMENT_PACKAGE_SUGGESTS
    "libx11-dev, libxext-dev, libxrender-dev, libglu1-mesa-dev, libpng-dev, pkg-config")
set(CPACK_DEBIAN_VELMAR_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_VELMAR_DEVELOPMENT_DESCRIPTION "OpenGL window and 3D sound library - development files
${ABOUT_VELMAR}

This package holds the headers (<velmar/velmar.h>, <velmar/velmar_sound.h>,
<velmar/openal.h>), the static libraries, the CMake package Velmar and the
pkg-config files velmar, velmar_sound and openal_binding. Linking the static
libraries needs the X, GLU and libpng development packages as well.")

set(CPACK_DEBIAN_AUDIO3D_DEMO_PACKAGE_SECTION sound)
# OpenAL Soft is loaded at run time (libopenal.so.1), Mesa draws.
set(CPACK_DEBIAN_AUDIO3D_DEMO_PACKAGE_DEPENDS "${RUNTIME_PACKAGE}, libopenal1")
set(CPACK_DEBIAN_AUDIO3D_DEMO_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_AUDIO3D_DEMO_DESCRIPTION "demonstration of positional (3D) sound around a listener
A floor with three spheres and the listener's box: the keys 1, 2 and 3
switch on a beep on the left, an engine ahead and an explosion on the
right, the arrow keys move the listener, and each sound is heard from its
own side, through speakers or, with OpenAL Soft's HRTF, headphones. The
program is built on the Velmar libraries.")

include(CPack)
