# The Windows build's download: verrin-<version>-windows-x64.zip with verrin.exe (one file, the
# runtime linked in) and a short read-me with Windows line ends, built with verrin.
if(NOT TARGET verrin)
  return()
endif()
set(KELO_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/verrin-${PROJECT_VERSION}-windows-x64.zip)
set(zipFolder ${CMAKE_BINARY_DIR}/windows-zip)
add_custom_command(OUTPUT ${KELO_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zipFolder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zipFolder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:verrin> ${zipFolder}/verrin.exe
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
          -DTARGET=${zipFolder}/README.txt -P ${PROJECT_SOURCE_DIR}/cmake/KeloWindowsLineEnds.cmake
  COMMAND ${CMAKE_COMMAND} -E chdir ${zipFolder}
          ${CMAKE_COMMAND} -E tar cf ${KELO_WINDOWS_ZIP} --format=zip verrin.exe README.txt
  DEPENDS verrin ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
  COMMENT "Zipping verrin.exe")
add_custom_target(verrin-zip ALL DEPENDS ${KELO_WINDOWS_ZIP})
