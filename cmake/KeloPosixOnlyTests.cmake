# The test sources that only a POSIX system can run, left out of a Windows build by
# kelo_add_test. Each says why; everything else in the test programs runs on Windows too.
set(KELO_POSIX_ONLY_TEST_SOURCES
)

# kelo_portable_test_sources(result a.cpp b.cpp ...): the sources (relative to the current
# folder) that this build's system can run.
function(kelo_portable_test_sources result)
  set(kept "")
  foreach(source ${ARGN})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    if(NOT WIN32 OR NOT path IN_LIST KELO_POSIX_ONLY_TEST_SOURCES)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${result} ${kept} PARENT_SCOPE)
endfunction()
