// Where a program keeps the files it writes beside itself. A program in a folder that its user may
// write to, outside the system's /usr tree (a build tree, a copy in the home folder, a Wine
// prefix), uses its own folder. An installed program (/usr/bin) gets a folder of its own on the
// user's drive C: instead, "Program Files/Kelo/<name>", holding a link named after the program
// that points to it, so that the path it registers ("C:\Program Files\Kelo\verrin\verrin.EXE",
// started without ".EXE") still starts the same program.
#pragma once

#include <functional>
#include <string>

namespace platform::posix {

// True when the program may keep its files in this host folder.
bool OwnFolderIsUsable(const std::string& folder);

// The user's program folder for the executable inside the drive C: folder, created with its link
// when missing (a link pointing elsewhere is replaced). Empty when it cannot be made.
std::string UserProgramFolder(const std::string& executable, const std::string& driveCFolder);

// The host folder the program uses, by the rule above. The drive C: folder is asked for only when
// it is needed, since settling it may create it.
std::string ProgramHostFolder(const std::string& executable,
                              const std::function<std::string()>& driveCFolder);

}  // namespace platform::posix
