// STATUS subcommands: the table of registered applications, starting one that must run, and
// registration for scripts that act as applications.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "status/STATUS.h"
#include "tools/kelo/Commands.h"

namespace kelo {

namespace {

// One instance is shared by every STATUS subcommand, and each reads only the fields it registered
// options for. windowState stays 1, a normal window, when --window-state is not given.
struct Arguments {
  std::string application;
  std::string path;
  int windowState = 1;
};

// The empty value passes the value check, so only the key is tested: it may not be blank or hold
// "=" or a line break.
std::string Application(const Terminal& terminal, const Arguments& arguments) {
  std::string application = terminal.Text(arguments.application, "application name");
  RefuseBrokenEntry(application, "");
  return application;
}

using Row = std::vector<std::string>;

// Columns as wide as their widest cell, two blanks apart; the last column is not padded.
void PrintTable(const Terminal& terminal, const std::vector<Row>& rows) {
  // Widths are sized by the header row, so every row needs as many cells as the first; rows always
  // holds the header, so front() has a row.
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const Row& row : rows) {
    for (size_t column = 0; column < row.size(); ++column)
      widths[column] = std::max(widths[column], row[column].size());
  }
  for (const Row& row : rows) {
    std::string line;
    // The loop stops one short of the last cell, which is appended unpadded. Example:
    // "Application" sets width 11, so "Backup" (6) gets 11 - 6 + 2 = 7 blanks, and "Yes" starts at
    // column 13 like "Running".
    for (size_t column = 0; column + 1 < row.size(); ++column)
      line += row[column] + std::string(widths[column] - row[column].size() + 2, ' ');
    terminal.PrintValue(line + row.back());
  }
}

ExitStatus ShowStatus(const Terminal& terminal, const Arguments&) {
  // The first query locates the databank, so its path is known only after it.
  std::string localID = STATUS::GetLocalID();
  terminal.PrintValue("STATUS databank: " + STATUS::StatusDatabankPath());
  terminal.PrintValue("Local ID: " + localID);
  terminal.PrintValue("Pulse: " + std::to_string(STATUS::GetPulse()));
  std::vector<Row> rows = {{"Application", "Running", "Last login", "Path"}};
  for (const std::string& application : STATUS::RegisteredApplications()) {
    // Trim removes the joining blank when both date and time are empty, so an application never
    // started shows an empty cell.
    std::string login =
        Forms::Trim(STATUS::GetRunDate(application) + " " + STATUS::GetRunTime(application));
    rows.push_back({application, STATUS::IsRunning(application) ? "Yes" : "No", login,
                    STATUS::GetRunPath(application)});
  }
  PrintTable(terminal, rows);
  return Done;
}

ExitStatus EnsureRunning(const Terminal& terminal, const Arguments& arguments) {
  std::string application = Application(terminal, arguments);
  // An application that already runs is left alone, and its path is not read.
  if (STATUS::IsRunning(application)) return Done;
  if (!STATUS::IsInstalled(application))
    return terminal.NotFoundBecause(application + " has no registered path to start it by");
  // STATUS::EnsureRunning returns nothing that is used here, so the second IsRunning check is what
  // tells whether the started program registered.
  STATUS::EnsureRunning(application, arguments.windowState);
  if (!STATUS::IsRunning(application))
    return terminal.NotFoundBecause(application + " did not register as running");
  return Done;
}

ExitStatus Register(const Terminal& terminal, const Arguments& arguments) {
  std::string application = Application(terminal, arguments);
  std::string path = terminal.Text(arguments.path, "path");
  // The path is checked as the value, so a path holding a line break is refused before anything is
  // registered.
  RefuseBrokenEntry(application, path);
  STATUS::RegisterApplication(application);
  // The registration records kelo's own path; a script names the command that starts it.
  if (!path.empty()) STATUS::RegisterInfo(application, "path", path);
  // Success is judged by reading the running state back, since RegisterApplication reports nothing
  // that is used here.
  if (!STATUS::IsRunning(application))
    return terminal.NotFoundBecause("could not register " + application);
  return Done;
}

ExitStatus Unregister(const Terminal& terminal, const Arguments& arguments) {
  std::string application = Application(terminal, arguments);
  // Only a name that STATUS knows neither as running nor as installed is reported; anything else
  // is passed to UnregisterApplication.
  if (!STATUS::IsRunning(application) && !STATUS::IsInstalled(application))
    return terminal.NotFoundBecause(application + " is not registered");
  STATUS::UnregisterApplication(application);
  return Done;
}

using Operation = ExitStatus (*)(const Terminal&, const Arguments&);

// The callback captures terminal and status by reference, so both must outlive program.parse, as
// main's locals do. It captures the arguments pointer by value, which keeps the shared Arguments
// alive. The subcommand is returned so that callers can add its options.
CLI::App* AddCommand(CLI::App& program, const Terminal& terminal, ExitStatus& status,
                     const std::string& name, const std::string& description,
                     const std::shared_ptr<Arguments>& arguments, Operation operation) {
  CLI::App* command = program.add_subcommand(name, description);
  command->callback(
      [&terminal, &status, arguments, operation] { status = operation(terminal, *arguments); });
  return command;
}

}  // namespace

void AddStatusCommands(CLI::App& program, const Terminal& terminal, ExitStatus& status) {
  // A single Arguments serves all four subcommands; this works because main requires exactly one
  // subcommand per run.
  auto arguments = std::make_shared<Arguments>();
  AddCommand(program, terminal, status, "status",
             "Prints the STATUS databank's path, the local ID, the pulse and a table of the "
             "registered applications",
             arguments, ShowStatus);

  CLI::App* command = AddCommand(
      program, terminal, status, "ensure-running",
      "Starts APP by its registered path unless it runs, and waits until it registers (exit "
      "status 1 when it is not installed or does not register within a minute)",
      arguments, EnsureRunning);
  command->add_option("APP", arguments->application, "the application's name in STATUS")
      ->required();
  // The check turns 5, or any number outside the list, into a parse error, which main reports with
  // exit status 2.
  command
      ->add_option("--window-state", arguments->windowState,
                   "0 hidden, 1 normal, 2 minimised, 3 maximised, 4 normal without focus, 6 "
                   "minimised without focus")
      ->check(CLI::IsMember({0, 1, 2, 3, 4, 6}));

  command = AddCommand(program, terminal, status, "register",
                       "Registers APP as running now, with kelo's path or the one given", arguments,
                       Register);
  command->add_option("APP", arguments->application, "the application's name in STATUS")
      ->required();
  command->add_option("--path", arguments->path,
                      "the command line that starts APP, for ensure-running (a Windows path)");

  command = AddCommand(program, terminal, status, "unregister",
                       "Marks APP as no longer running; its path stays", arguments, Unregister);
  command->add_option("APP", arguments->application, "the application's name in STATUS")
      ->required();
}

}  // namespace kelo
