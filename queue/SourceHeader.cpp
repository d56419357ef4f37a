// Source headers: the sending computer's identity in front of a text that travels between
// applications.
#include "logs_interface/File.h"
#include "platform/Forms.h"
#include "queue/Queue.h"
#include "queue/QueueInternal.h"
#include "status/STATUS.h"

namespace File {

namespace {

constexpr std::string_view SourceHeaderStart = "SET SOURCE";

std::string WithoutLeadingLineBreak(std::string text) {
  if (text.starts_with(internal::LineBreak)) text.erase(0, internal::LineBreak.size());
  return text;
}

std::string WithoutTrailingLineBreak(std::string text) {
  if (text.ends_with(internal::LineBreak)) text.erase(text.size() - internal::LineBreak.size());
  return text;
}

}  // namespace

std::string ComposeSourceHeader(std::string& source, const std::string& text) {
  if (Forms::Trim(text).empty()) return {};
  std::string trimmedSource = Forms::Trim(source);
  if (trimmedSource.empty() || trimmedSource == NoParticularComputer) source = STATUS::GetLocalID();
  return "SET SOURCE = " + source + std::string(internal::LineBreak) + text;
}

SourcedMessage ParseSourceHeader(const std::string& text) {
  size_t lineEnd = text.find(internal::LineBreak);
  size_t equalsSign = text.find('=');
  bool isHeader = Forms::EqualsIgnoringCase(
      std::string_view(text).substr(0, SourceHeaderStart.size()), SourceHeaderStart);
  // A first line without "=", or no line end at all, is no header we can take apart without
  // losing text: the whole text then stays the message.
  if (!isHeader || lineEnd == std::string::npos || equalsSign > lineEnd)
    return {STATUS::GetLocalID(), text};
  SourcedMessage message;
  message.Source =
      Forms::Trim(std::string_view(text).substr(equalsSign + 1, lineEnd - equalsSign - 1));
  std::string rest =
      Forms::Trim(std::string_view(text).substr(lineEnd + internal::LineBreak.size()));
  message.Text = WithoutTrailingLineBreak(WithoutLeadingLineBreak(rest));
  return message;
}

std::string TrimLineBreaks(std::string& text) {
  text = WithoutTrailingLineBreak(WithoutLeadingLineBreak(text));
  return Forms::Trim(text);
}

}  // namespace File
