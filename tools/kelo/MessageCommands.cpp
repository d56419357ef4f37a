// Message subcommands: sending to the console's input file, and taking or reading the oldest
// entry of an interface file.
#include <memory>
#include <string>

#include "databank/Data.h"
#include "logs_interface/File.h"
#include "messaging/IO.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "queue/Queue.h"
#include "tools/kelo/Commands.h"

namespace kelo {

namespace {

// The queue's lines end in CR LF, a terminal's in LF.
std::string WithLineEnds(const std::string& text, const std::string& from, const std::string& to) {
  std::string result;
  size_t start = 0;
  for (size_t found; (found = text.find(from, start)) != std::string::npos;
       start = found + from.size())
    result.append(text, start, found - start).append(to);
  return result.append(text, start);
}

// Lone LFs become CR LF; CR LF pairs stay as they are.
std::string QueueLineEnds(const std::string& text) {
  return WithLineEnds(WithLineEnds(text, "\r\n", "\n"), "\n", "\r\n");
}

const std::string ConsoleInputKey = "KeloC PO Input";

struct SendArguments {
  std::string source;
  std::string destination;
  std::string text;
};

// The length of the console's input file as the location index names it; -1 when it is missing.
int64_t ConsoleInputLength() {
  std::string path = Data::Query(Data::LocationIndex, ConsoleInputKey);
  if (path.empty()) return -1;
  platform::FileFacts facts = platform::Stat(File::MapInterfacePath(path));
  return facts.exists ? facts.length : -1;
}

ExitStatus Send(const Terminal& terminal, const SendArguments& arguments) {
  std::string text = QueueLineEnds(terminal.Text(arguments.text, "message"));
  if (Forms::Trim(text).empty()) throw RefusedInput("there is no text to send");
  std::string source = terminal.Text(arguments.source, "source");
  int64_t lengthBefore = ConsoleInputLength();
  IO::SendInterfaceMessage(source, terminal.Text(arguments.destination, "destination"), text);
  // The library reports nothing; an input file that did not grow did not get the message.
  if (ConsoleInputLength() <= lengthBefore)
    return terminal.NotFoundBecause("could not write to the console's input file " +
                                    Data::Query(Data::LocationIndex, ConsoleInputKey));
  return Done;
}

// Prints the oldest entry's source and text; `take` also removes it from the file.
ExitStatus ShowOldestEntry(const Terminal& terminal, const std::string& file, bool take) {
  std::string path = terminal.File(file);
  std::string entry = File::ReadTopEntry(path);
  if (entry.empty()) {
    // An oldest entry without text would hold up the entries behind it.
    if (take) File::DiscardEmptyTopEntry(path);
    return terminal.NotFoundBecause("no message in " + path);
  }
  if (take) File::DeleteTopEntry(path);
  File::SourcedMessage message = File::ParseSourceHeader(entry);
  std::string text = WithLineEnds(message.Text, "\r\n", "\n");
  if (!text.empty() && text.back() == '\n') text.pop_back();
  terminal.PrintValue(message.Source);
  terminal.PrintValue(text);
  return Done;
}

}  // namespace

void AddMessageCommands(CLI::App& program, const Terminal& terminal, ExitStatus& status) {
  auto send = std::make_shared<SendArguments>();
  CLI::App* command = program.add_subcommand(
      "send",
      "Appends TEXT as a \"DO\" message to the console's input file (location-index key "
      "\"KeloC PO Input\"); line ends become CR LF");
  command->add_option("--source", send->source,
                      "the sending computer's identity (default: the local ID)");
  command->add_option("--to", send->destination,
                      "a destination computer: the message becomes \"SENDTO [ID] TEXT\"");
  command->add_option("TEXT", send->text, "the message")->required();
  command->callback([&terminal, &status, send] { status = Send(terminal, *send); });

  auto file = std::make_shared<std::string>();
  command = program.add_subcommand(
      "receive",
      "Takes the oldest entry out of INTERFACE_FILE and prints its source computer on the first "
      "line and its text after it (exit status 1 when the file holds none)");
  command->add_option("INTERFACE_FILE", *file, "a Windows path or a path of this system")
      ->required();
  command->callback(
      [&terminal, &status, file] { status = ShowOldestEntry(terminal, *file, true); });

  command = program.add_subcommand(
      "peek", "Prints the oldest entry of INTERFACE_FILE like receive, leaving it in the file");
  command->add_option("INTERFACE_FILE", *file, "a Windows path or a path of this system")
      ->required();
  command->callback(
      [&terminal, &status, file] { status = ShowOldestEntry(terminal, *file, false); });
}

}  // namespace kelo
