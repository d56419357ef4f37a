// kelo: the databanks, interface files and STATUS registry of the Kelo system from a shell.
// Values go to standard output and nothing else; messages go to standard error. Exit status 0
// found or done, 1 not found or not done, 2 a usage error or refused input.
#include <CLI/CLI.hpp>
#include <iostream>

#include "databank/Data.h"
#include "tools/kelo/Commands.h"
#include "tools/kelo/Terminal.h"

int main(int argc, char** argv) {
  kelo::Terminal terminal;
  kelo::ExitStatus status = kelo::Done;
  CLI::App program(
      "Reads and writes the databanks, interface files and STATUS registry of the Kelo system. "
      "Texts are taken and printed in the databanks' code page (Windows-1252) unless --utf8 is "
      "given. Exit status: 0 found or done, 1 not found or not done, 2 a usage error or refused "
      "input. \"--\" ends the options, so that a value may begin with \"-\".",
      "kelo");
  program.add_flag("--utf8", terminal.utf8,
                   "take texts in UTF-8 and print values in UTF-8, converting from and to the "
                   "databanks' code page");
  program.set_version_flag("--version", std::string("kelo ") + KELO_VERSION);
  program.require_subcommand(1);
  kelo::AddDatabankCommands(program, terminal, status);
  kelo::AddMessageCommands(program, terminal, status);
  kelo::AddStatusCommands(program, terminal, status);

  // Every run is one operation, so the caches could only hide what other programs change.
  Data::SetCachingOff(true);
  try {
    program.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return program.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return program.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return program.exit(version);
  } catch (const CLI::ParseError& error) {
    std::cerr << "kelo: " << error.what() << "\nRun \"kelo --help\" for the commands.\n";
    return kelo::Refused;
  } catch (const kelo::RefusedInput& refusal) {
    terminal.Say(refusal.what());
    return kelo::Refused;
  }
  return status;
}
