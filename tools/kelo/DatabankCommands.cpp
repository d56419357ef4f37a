// Databank subcommands: entries, the location index, line queries, serial records, creation and
// deletion.
#include <memory>
#include <string>

#include "databank/Data.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "tools/kelo/Commands.h"

namespace kelo {

namespace {

// One instance is shared by every subcommand of the group. CLI11 fills only the options of the
// subcommand that was chosen. `key` also holds NAME and PREFIX.
struct Arguments {
  std::string databank;
  std::string key;
  std::string value;
  bool hostPath = false;
};

// A folder at the databank's resolved path does not count as a databank.
bool DatabankExists(const std::string& databank) {
  platform::FileFacts facts = platform::Stat(Data::ResolveDatabankPath(databank));
  return facts.exists && !facts.isFolder;
}

// Returns the command so the caller can chain the next positional option.
CLI::App* AddDatabankArgument(CLI::App& command, Arguments& arguments) {
  command
      .add_option("DATABANK", arguments.databank,
                  "the databank: a Windows path (C:\\FileLoc) or a path of this system")
      ->required();
  return &command;
}

ExitStatus Query(const Terminal& terminal, const Arguments& arguments) {
  std::string key = terminal.Text(arguments.key, "key");
  std::string value = Data::Query(terminal.File(arguments.databank), key);
  // An empty result means no entry, so a key stored with an empty value reports as not found.
  if (value.empty()) return terminal.NotFoundBecause("no value under \"" + key + "\"");
  terminal.PrintValue(value);
  return Done;
}

ExitStatus Set(const Terminal& terminal, const Arguments& arguments) {
  std::string key = terminal.Text(arguments.key, "key");
  std::string value = terminal.Text(arguments.value, "value");
  // Checked before the databank is resolved or written.
  RefuseBrokenEntry(key, value);
  std::string databank = terminal.File(arguments.databank);
  Data::Set(databank, key, value);
  // The library reports nothing; reading the file back tells whether the value is there.
  if (Data::Query(databank, key) != Forms::Trim(value))
    return terminal.NotFoundBecause("could not write \"" + key + "\" into " + databank);
  return Done;
}

ExitStatus Remove(const Terminal& terminal, const Arguments& arguments) {
  std::string key = terminal.Text(arguments.key, "key");
  RefuseBrokenEntry(key, "");
  std::string databank = terminal.File(arguments.databank);
  // Checking first makes removing an absent key report not found instead of success.
  if (Data::Query(databank, key).empty())
    return terminal.NotFoundBecause("no value under \"" + key + "\"");
  Data::RemoveEntry(databank, key);
  if (!Data::Query(databank, key).empty())
    return terminal.NotFoundBecause("could not remove \"" + key + "\"");
  return Done;
}

ExitStatus Path(const Terminal& terminal, const Arguments& arguments) {
  std::string name = terminal.Text(arguments.key, "name");
  std::string path = Data::Query(Data::LocationIndex, name);
  if (path.empty())
    return terminal.NotFoundBecause("the location index names no file under \"" + name + "\"");
  if (!arguments.hostPath) {
    terminal.PrintValue(path);
    return Done;
  }
  // An empty host path means the Windows path's drive has no mapping on this system.
  std::string hostPath = platform::SystemHost().HostPath(path);
  if (hostPath.empty())
    return terminal.NotFoundBecause(path + " lies on a drive that this system does not map");
  terminal.PrintHostPath(hostPath);
  return Done;
}

ExitStatus Lines(const Terminal& terminal, const Arguments& arguments) {
  std::string databank = terminal.File(arguments.databank);
  // A missing databank is reported instead of printing no lines.
  if (!DatabankExists(databank)) return terminal.NotFoundBecause("no databank " + databank);
  int32_t count = Data::NumberOfLines(databank);
  for (int32_t line = 1; line <= count; ++line) {
    Data::LineEntry entry = Data::QueryByLineNumber(databank, line);
    // A line without a key prints as its number and a tab alone.
    std::string text = entry.key.empty() ? std::string() : entry.key + "=" + entry.value;
    terminal.PrintValue(std::to_string(line) + "\t" + text);
  }
  return Done;
}

ExitStatus Count(const Terminal& terminal, const Arguments& arguments) {
  std::string databank = terminal.File(arguments.databank);
  if (!DatabankExists(databank)) return terminal.NotFoundBecause("no databank " + databank);
  terminal.PrintValue(std::to_string(Data::NumberOfLines(databank)));
  return Done;
}

ExitStatus Serials(const Terminal& terminal, const Arguments& arguments) {
  std::string prefix = terminal.Text(arguments.key, "prefix");
  RefuseBrokenEntry(prefix, "");
  std::string databank = terminal.File(arguments.databank);
  int32_t next = Data::NextFreeSerial(databank, prefix);
  // NextFreeSerial gives the first unused number, so 1 or less means record 1 is absent. With next
  // = 4, records 1 to 3 are printed.
  if (next <= 1)
    return terminal.NotFoundBecause("no records " + prefix + "1, " + prefix + "2, ...");
  for (int32_t number = 1; number < next; ++number)
    terminal.PrintValue(Data::Query(databank, prefix + std::to_string(number)));
  return Done;
}

ExitStatus AddSerial(const Terminal& terminal, const Arguments& arguments) {
  std::string prefix = terminal.Text(arguments.key, "prefix");
  std::string value = terminal.Text(arguments.value, "value");
  RefuseBrokenEntry(prefix, value);
  if (Forms::Trim(value).empty()) throw RefusedInput("a record needs a value that is not blank");
  std::string databank = terminal.File(arguments.databank);
  Data::AppendSerial(databank, prefix, value);
  // The number comes from searching for the trimmed value after appending. Zero means the search
  // found nothing.
  int32_t number = Data::FindSerialNumber(databank, prefix, Forms::Trim(value));
  if (number == 0) return terminal.NotFoundBecause("could not add a record to " + databank);
  terminal.PrintValue(std::to_string(number));
  return Done;
}

ExitStatus Create(const Terminal& terminal, const Arguments& arguments) {
  std::string databank = terminal.File(arguments.databank);
  Data::CreateDatabank(databank);
  // Success is judged by the file existing afterwards, whether it was created now or already
  // there.
  if (!DatabankExists(databank)) return terminal.NotFoundBecause("could not create " + databank);
  return Done;
}

ExitStatus Delete(const Terminal& terminal, const Arguments& arguments) {
  std::string databank = terminal.File(arguments.databank);
  if (!DatabankExists(databank)) return terminal.NotFoundBecause("no databank " + databank);
  // No read-back follows the delete.
  Data::DeleteDatabank(databank);
  return Done;
}

using Operation = ExitStatus (*)(const Terminal&, const Arguments&);

// Adds one subcommand whose callback runs the operation on the parsed arguments.
CLI::App& AddCommand(CLI::App& program, const Terminal& terminal, ExitStatus& status,
                     const std::string& name, const std::string& description,
                     const std::shared_ptr<Arguments>& arguments, Operation operation) {
  // The callback keeps `terminal` and `status` by reference, so both must outlive parsing. The
  // shared pointer keeps the arguments alive.
  CLI::App* command = program.add_subcommand(name, description);
  command->callback(
      [&terminal, &status, arguments, operation] { status = operation(terminal, *arguments); });
  return *command;
}

}  // namespace

void AddDatabankCommands(CLI::App& program, const Terminal& terminal, ExitStatus& status) {
  // One Arguments record serves all ten subcommands of the group.
  auto arguments = std::make_shared<Arguments>();
  auto add = [&](const std::string& name, const std::string& description, Operation operation) {
    return &AddCommand(program, terminal, status, name, description, arguments, operation);
  };
  CLI::App* command = add("query", "Prints the value under KEY (exit status 1 when none)", Query);
  AddDatabankArgument(*command, *arguments)
      ->add_option("KEY", arguments->key, "the key (letter case does not matter)")
      ->required();

  command = add("set",
                "Stores VALUE under KEY; an empty VALUE removes the key. A key holding \"=\" or a "
                "line break, or a value holding a line break, is refused (exit status 2)",
                Set);
  AddDatabankArgument(*command, *arguments)
      ->add_option("KEY", arguments->key, "the key (letter case does not matter)")
      ->required();
  command->add_option("VALUE", arguments->value, "the value")->required();

  command = add("remove", "Removes every line of KEY (exit status 1 when there was none)", Remove);
  AddDatabankArgument(*command, *arguments)
      ->add_option("KEY", arguments->key, "the key (letter case does not matter)")
      ->required();

  command = add("path", "Prints the path that the location index C:\\FileLoc gives for NAME", Path);
  // NAME is stored in the key field because path takes no databank argument.
  command->add_option("NAME", arguments->key, "a key of the location index, such as STATUS")
      ->required();
  // With --host, the path is converted to this system's form before it is printed.
  command->add_flag("--host", arguments->hostPath, "print the path of this system instead");

  command = add("lines",
                "Prints every line number with the entry a line query sees there (empty for a "
                "line without \"=\")",
                Lines);
  AddDatabankArgument(*command, *arguments);

  command = add("count", "Prints the number of lines as line queries count them", Count);
  AddDatabankArgument(*command, *arguments);

  command =
      add("serials", "Prints the values of the records PREFIX1, PREFIX2, ... in order", Serials);
  AddDatabankArgument(*command, *arguments)
      ->add_option("PREFIX", arguments->key, "the key of the records without their number")
      ->required();

  command = add("add-serial",
                "Stores VALUE at the next free number of PREFIX and prints the number", AddSerial);
  AddDatabankArgument(*command, *arguments)
      ->add_option("PREFIX", arguments->key, "the key of the records without their number")
      ->required();
  command->add_option("VALUE", arguments->value, "the value")->required();

  command =
      add("create", "Creates the databank, or completes the header of an existing one", Create);
  AddDatabankArgument(*command, *arguments);

  command =
      add("delete",
          "Deletes the databank (only flags it when its \"Unreal delete\" entry says YES)", Delete);
  AddDatabankArgument(*command, *arguments);
}

}  // namespace kelo
