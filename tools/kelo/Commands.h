// The subcommands of kelo, in three groups over the library's public operations. Each Add...
// function adds its group to the program's parser; the chosen subcommand stores its exit status
// in `status` when it runs.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "tools/kelo/Terminal.h"

namespace kelo {

// The machine's location index, which names the files of every databank.

// query, set, remove, path, lines, count, serials, add-serial, create, delete.
void AddDatabankCommands(CLI::App& program, const Terminal& terminal, ExitStatus& status);
// send, receive, peek.
void AddMessageCommands(CLI::App& program, const Terminal& terminal, ExitStatus& status);
// status, ensure-running, register, unregister.
void AddStatusCommands(CLI::App& program, const Terminal& terminal, ExitStatus& status);

}  // namespace kelo
