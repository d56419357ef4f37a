# The test sources that only a POSIX system can run, left out of a Windows build by
# kelo_add_test. Each says why; everything else in the test programs runs on Windows too.
set(KELO_POSIX_ONLY_TEST_SOURCES
  # The drive map and the program folder on drive C: exist on POSIX hosts only.
  platform/tests/DriveMapTest.cpp
  platform/tests/ProgramFolderTest.cpp
  # Wraps the POSIX host by name to test the test host over it.
  platform/tests/TestHostTest.cpp
  # Symbolic links, FIFOs, owner-only modes and a second user: POSIX file safety.
  platform/tests/HostSafetyTest.cpp
  # Sets its files up with POSIX calls (flock, chmod, utimensat, link); its cases run on Windows
  # once they use the host's own calls.
  platform/tests/FileTest.cpp
  queue/tests/QueueSafetyTest.cpp
  # Writer processes started with the POSIX helper-program runner, sharing the test's drive C:
  # through the drive map.
  databank/tests/ConcurrentWritersTest.cpp
  databank/tests/PeerFiguresTest.cpp
  queue/tests/QueueProcessesTest.cpp
  queue/tests/QueuePeerTest.cpp
  # A writer killed with SIGKILL at random moments.
  databank/tests/KillTest.cpp
  # A second user made with fork and setuid.
  status/tests/LocationTest.cpp
)

# Single tests in otherwise portable sources that only a POSIX system can run, by GoogleTest
# name (Suite.Test, wildcards allowed). Each says why.
set(KELO_POSIX_ONLY_TESTS
  # They start real programs that must share the test's drive C:. The test host gives started
  # programs its C: through the drive map, which only a POSIX host has; on Windows they would
  # see the machine's own C:.
  ProgramStart.AnUnquotedPathWithBlanksAndExeStartsTheProgram
  ProgramStart.AQuotedPathStartsTheProgramWithItsArguments
  EnsureRunningTest.StartedProgramRegistersItselfAndEndsTheWait
  # POSIX modes (0600, 0640) have no Windows counterpart; the access itself is the rights list,
  # which the rewrite copies (CopyAccess).
  WriteSafetyTest.RewriteKeepsTheAccessOfTheDatabank
  # A peer deletes the claim file the rewriter holds open. Windows keeps the name until that
  # handle closes and refuses to open it meanwhile (so the rewrite sees the claim gone); Wine
  # lets it be opened, so the claim reads as still held and the rewrite does not start again.
  WriteSafetyTest.RewriteStartsAgainWhenTheDatabankOrTheClaimChangedWhileItWorked
  # Not POSIX-only, but under Wine each of its 2,500 generated inputs takes 0.2 to 0.5 s (about a
  # quarter of an hour; why is not yet known). It runs in both Linux configurations, and its seed
  # corpus runs here.
  QueueFuzzReplay.PseudoRandomInputsKeepTheProperties
)

# kelo_portable_test_filter(result): the GoogleTest filter that leaves this build's POSIX-only
# tests out (everything on a POSIX system).
function(kelo_portable_test_filter result)
  set(filter "*")
  if(WIN32 AND KELO_POSIX_ONLY_TESTS)
    list(JOIN KELO_POSIX_ONLY_TESTS ":" excluded)
    set(filter "-${excluded}")
  endif()
  set(${result} ${filter} PARENT_SCOPE)
endfunction()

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
