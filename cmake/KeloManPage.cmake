# Writes kelo's man page from its own --help texts: help2man for the page and the options, and a
# section with every subcommand's help. Run with cmake -P and KELO (the program), OUTPUT (the
# .1 file to write) and WORK_DIR.
execute_process(COMMAND ${KELO} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${KELO} --help failed")
endif()
string(FIND "${help}" "Subcommands:" start)
string(SUBSTRING "${help}" ${start} -1 listing)
string(REGEX MATCHALL "\n  [a-z-]+ " names "${listing}")

set(section "[COMMANDS]\n")
foreach(name ${names})
  string(STRIP "${name}" name)
  execute_process(COMMAND ${KELO} ${name} --help OUTPUT_VARIABLE text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "\n\\." "\n\\\\&." text "${text}")
  string(APPEND section ".SS ${name}\n.nf\n${text}.fi\n")
endforeach()
string(APPEND section [=[
[EXIT STATUS]
0 found or done; 1 not found or not done (no value, no such databank, a write that did not
happen); 2 a usage error or refused input, such as a key holding "=" or a line break.
[ENVIRONMENT]
.TP
.B KELO_DRIVE_C
The folder that stands for drive C: (default ~/.local/share/kelo/drive_c); C:\eFileLoc is the
location index.
.TP
.B KELO_DRIVE_\fIletter\fP
The folder of a further drive letter; Z: is always the root of this system.
.TP
.B Kelo, TEMP, TMP
The temporary folder (the STATUS databank's home) unless the location index names one.
[EXAMPLES]
.nf
kelo query 'C:\eKelo\eSysInfo.txt' 'Battery status'
kelo --utf8 set ~/people.txt Name 'Zo\[:e]'
kelo query "$(kelo path STATUS)" 'Verrin running'
kelo send 'MyApp:open E:'
kelo register Backup --path 'Z:\eusr\elocal\ebin\ebackup'
.fi
]=])
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/kelo-man-sections.h2m "${section}")
execute_process(COMMAND help2man --no-info --no-discard-stderr --section=1
                  "--name=read and write the databanks, interface files and STATUS registry of the Kelo system"
                  --version-string=${VERSION} --include=${WORK_DIR}/kelo-man-sections.h2m
                  --output=${OUTPUT} ${KELO}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${errors}")
endif()
