/*
 * Reads a Windows command line in two steps. ProgramChoices lists the possible readings of the
 * program's name, each paired with the text after it, and SplitArguments splits that text into
 * arguments by the quote and backslash rules. Only spaces and tabs count as blanks. Each rest is a
 * view into the caller's command line, so that text must outlive the choices.
 */
#include "platform/CommandLine.h"

namespace platform {
namespace {

bool IsBlank(char character) {
  return character == ' ' || character == '\t';
}

size_t SkipBlanks(std::string_view text, size_t position) {
  while (position < text.size() && IsBlank(text[position])) ++position;
  return position;
}

}  // namespace

std::vector<ProgramChoice> ProgramChoices(std::string_view commandLine) {
  std::vector<ProgramChoice> choices;
  size_t start = SkipBlanks(commandLine, 0);
  // A line that is empty or holds only blanks gives no choices at all.
  if (start == commandLine.size()) return choices;
  if (commandLine[start] == '"') {
    size_t close = commandLine.find('"', start + 1);
    size_t end = close == std::string_view::npos ? commandLine.size() : close;
    // With no closing quote, the whole remainder becomes the name and rest is empty.
    std::string_view rest =
        close == std::string_view::npos ? std::string_view{} : commandLine.substr(close + 1);
    choices.push_back({std::string(commandLine.substr(start + 1, end - start - 1)), rest});
    return choices;
  }
  size_t position = start;
  while (position < commandLine.size()) {
    while (position < commandLine.size() && !IsBlank(commandLine[position])) ++position;
    // For "a b c": ("a", " b c"), then ("a b", " c"), then ("a b c", ""). A trailing blank
    // produces no extra choice.
    choices.push_back(
        {std::string(commandLine.substr(start, position - start)), commandLine.substr(position)});
    position = SkipBlanks(commandLine, position);
  }
  return choices;
}

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> arguments;
  size_t position = SkipBlanks(text, 0);
  while (position < text.size()) {
    std::string argument;
    bool quoted = false;
    while (position < text.size() && (quoted || !IsBlank(text[position]))) {
      char character = text[position];
      if (character == '\\') {
        size_t backslashes = 0;
        while (position < text.size() && text[position] == '\\') ++backslashes, ++position;
        if (position < text.size() && text[position] == '"') {
          // For example, three backslashes and a quote give one backslash and a literal quote, and
          // four backslashes and a quote give two backslashes and the quote toggles grouping.
          argument.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            argument += '"';
            ++position;
          }
        } else {
          argument.append(backslashes, '\\');
        }
        continue;
      }
      if (character == '"') {
        // Inside a quoted part, two quotes give one literal quote and end the quoted part, so
        // "a""b" reads as a"b.
        if (quoted && position + 1 < text.size() && text[position + 1] == '"') {
          argument += '"';
          quoted = false;
          position += 2;
          continue;
        }
        quoted = !quoted;
        ++position;
        continue;
      }
      argument += character;
      ++position;
    }
    // Quotes alone (as in "") still produce an empty argument.
    arguments.push_back(std::move(argument));
    position = SkipBlanks(text, position);
  }
  return arguments;
}

}  // namespace platform
