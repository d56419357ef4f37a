# Debian packages with CPack: "verrin" (the agent, kelo, man pages, completion, desktop entries
# and icon) and "libkelo-dev" (headers, static libraries, CMake and pkg-config files).
# Built with: cpack --config <build>/CPackConfig.cmake
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Verrin")
set(CPACK_PACKAGE_CONTACT "Verrin maintainers <verrin@localhost>")
# The autostart entry lies in /etc, outside the prefix, which needs an install through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME verrin)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# "Start" opens documents with xdg-open; Qt needs its X11 platform plugin to show anything.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Verrin agent and the kelo command
The agent writes what the machine knows (power, operating system, screens,
fonts, devices) into the databanks of the Kelo system and reacts to devices;
kelo reads and writes databanks, interface files and the STATUS registry
from a shell.")
set(conffiles ${PROJECT_BINARY_DIR}/packaging/conffiles)
file(WRITE ${conffiles} "/etc/xdg/autostart/verrin.desktop\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${conffiles})

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkelo-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "Library of the Kelo system (development files)
Headers under /usr/include/kelo, static libraries, find_package(Kelo) with
the target Kelo::core, and the pkg-config module kelo.")

include(CPack)

# The packages build and hold what they should; only for the plain configuration with the desktop,
# since a sanitizer build is no package.
if(KELO_BUILD_TESTS AND TARGET verrin AND NOT KELO_SANITIZE)
  add_test(NAME KeloDebianPackages
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/PackageTest.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(KeloDebianPackages PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
endif()
