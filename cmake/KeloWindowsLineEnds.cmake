# cmake -DSOURCE=a.txt -DTARGET=b.txt -P KeloWindowsLineEnds.cmake: copies a text with CR LF
# line ends, as Notepad on older Windows needs.
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TARGET} "${text}")
