# Installs the library into a fresh prefix, builds the example project against it with CMake
# (find_package(Kelo), Kelo::core) and with pkg-config, and runs both programs on a temporary drive.
# Run with cmake -P and: BUILD_DIR, SOURCE_DIR, WORK_DIR, CXX, CXX_FLAGS (may be empty).
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${output}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component dev)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/cmake/example -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

file(GLOB pkgconfig_folder ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} ${pkgconfig_folder})
execute_process(COMMAND pkg-config --cflags --libs kelo OUTPUT_VARIABLE flags
                RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know kelo in ${pkgconfig_folder}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS}")
run(${CXX} -std=c++20 ${extra} ${SOURCE_DIR}/cmake/example/main.cpp ${flags} -pthread
    -o ${WORK_DIR}/kelo-example-pkgconfig)

# Both programs read a databank and send a message to the console's input file.
set(drive ${WORK_DIR}/drive_c)
file(WRITE ${drive}/FileLoc "KeloC PO Input=C:\\input.txt\r\n")
file(WRITE ${drive}/people.txt "Name=Ann\r\n")
set(ENV{KELO_DRIVE_C} ${drive})
set(ENV{TEMP} ${WORK_DIR})
foreach(program ${WORK_DIR}/build/kelo-example ${WORK_DIR}/kelo-example-pkgconfig)
  execute_process(COMMAND ${program} "C:\\people.txt" Name RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "Ann\n")
    message(FATAL_ERROR "${program} gave ${result}, \"${output}\", ${errors}")
  endif()
endforeach()
file(READ ${drive}/input.txt queue)
string(REGEX MATCHALL "DO LOOKED UP Name = Ann" messages "${queue}")
list(LENGTH messages count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the console's input file holds:\n${queue}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
