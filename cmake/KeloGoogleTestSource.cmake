# GoogleTest and GoogleMock for a cross build, compiled from Debian's source package
# (/usr/src/googletest, package googletest) with the target's compiler, under the names that
# find_package(GTest) gives on the build system (recent sources define them themselves).
set(KELO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
if(NOT EXISTS ${KELO_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest source in ${KELO_GOOGLETEST_SOURCE} (apt-get install googletest)")
endif()
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Matters only to MSVC: the tests share the C runtime of the program that links them.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${KELO_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                 SYSTEM)
# GoogleTest 1.11 and later name them so themselves.
foreach(library gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()
