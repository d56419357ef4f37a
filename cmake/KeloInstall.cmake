# Install rules: the library with exported CMake targets (find_package(Kelo), Kelo::core) and a
# pkg-config file for other programs (component "dev"); the agent, kelo, their man pages, bash
# completion, desktop entries and icon (component "runtime").
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KELO_LIBRARIES kelo_platform kelo_databank kelo_logs_interface kelo_status kelo_queue
                    kelo_messaging)
# The headers each part promises to its callers; internal headers stay out.
set(KELO_PUBLIC_HEADERS
  platform/Platform.h platform/StartWindow.h platform/Forms.h databank/Data.h logs_interface/File.h
  status/STATUS.h
  queue/Queue.h messaging/IO.h)

# Callers include "databank/Data.h" from the source tree, and the same text from include/kelo.
foreach(library ${KELO_LIBRARIES})
  set_property(TARGET ${library} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>"
    "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kelo>")
  string(REPLACE "kelo_" "" part ${library})
  set_property(TARGET ${library} PROPERTY EXPORT_NAME ${part})
endforeach()
set_property(TARGET kelo_core PROPERTY EXPORT_NAME core)
# The name other programs use, also inside this build.
add_library(Kelo::core ALIAS kelo_core)

install(TARGETS ${KELO_LIBRARIES} kelo_core EXPORT KeloTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
foreach(header ${KELO_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelo/${folder} COMPONENT dev)
endforeach()

set(KELO_CMAKE_FOLDER ${CMAKE_INSTALL_LIBDIR}/cmake/Kelo)
install(EXPORT KeloTargets NAMESPACE Kelo:: DESTINATION ${KELO_CMAKE_FOLDER} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KeloConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KeloConfig.cmake INSTALL_DESTINATION ${KELO_CMAKE_FOLDER})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KeloConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KeloConfig.cmake ${PROJECT_BINARY_DIR}/KeloConfigVersion.cmake
  DESTINATION ${KELO_CMAKE_FOLDER} COMPONENT dev)

# The pkg-config file finds its prefix from its own folder, so the installed tree can move.
file(RELATIVE_PATH KELO_PKGCONFIG_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kelo.pc.in ${PROJECT_BINARY_DIR}/kelo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kelo.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# An outside project builds and runs against the installed library (a temporary prefix).
if(KELO_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  set(sanitizerFlags "")
  if(KELO_SANITIZE)
    set(sanitizerFlags "-fsanitize=address,undefined")
  endif()
  add_test(NAME KeloInstalledLibraryConsumer
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${PROJECT_BINARY_DIR}/consumer-test -DCXX=${CMAKE_CXX_COMPILER}
      "-DCXX_FLAGS=${sanitizerFlags}" -P ${CMAKE_CURRENT_LIST_DIR}/tests/ConsumerTest.cmake)
  set_tests_properties(KeloInstalledLibraryConsumer PROPERTIES TIMEOUT 300)
endif()

# ---- The programs and what a desktop needs of them (component "runtime") ----

# The Windows build ships its programs in a zip of their own; what follows is for Linux desktops.
if(WIN32)
  return()
endif()

install(TARGETS kelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
if(TARGET verrin)
  install(TARGETS verrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()

# kelo's man page comes from its own help texts; verrin's is written by hand.
find_program(KELO_HELP2MAN help2man REQUIRED)
set(manFolder ${PROJECT_BINARY_DIR}/man)
add_custom_command(OUTPUT ${manFolder}/kelo.1.gz
  COMMAND ${CMAKE_COMMAND} -DKELO=$<TARGET_FILE:kelo> -DOUTPUT=${manFolder}/kelo.1
    -DWORK_DIR=${manFolder} -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/KeloManPage.cmake
  COMMAND gzip -9nf ${manFolder}/kelo.1
  DEPENDS kelo ${CMAKE_CURRENT_LIST_DIR}/KeloManPage.cmake VERBATIM)
add_custom_command(OUTPUT ${manFolder}/verrin.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${manFolder}
  COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/packaging/verrin.1' > '${manFolder}/verrin.1.gz'"
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/verrin.1 VERBATIM)
add_custom_target(kelo_man_pages ALL DEPENDS ${manFolder}/kelo.1.gz ${manFolder}/verrin.1.gz)
install(FILES ${manFolder}/kelo.1.gz ${manFolder}/verrin.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelo.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kelo COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/verrin.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/verrin.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT runtime)
# Sessions look for autostart entries in /etc/xdg/autostart, whatever the prefix under /usr; a
# prefix elsewhere (a user's own) keeps the entry inside it.
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/|$)")
  set(KELO_AUTOSTART_FOLDER /etc/xdg/autostart)
else()
  set(KELO_AUTOSTART_FOLDER ${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/verrin-autostart.desktop
  DESTINATION ${KELO_AUTOSTART_FOLDER} RENAME verrin.desktop COMPONENT runtime)
