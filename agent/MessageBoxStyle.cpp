/*
 * Splits a style number into its low three bits for the buttons, bits 0x70 for the icon and bits 8
 * and 9 for the default button, and maps the chosen answer back to its number. MessageBoxFromStyle
 * fills the buttons and icon first, then picks the default from the answers those buttons offer,
 * in their order on screen.
 */
#include "agent/MessageBoxStyle.h"

#include <algorithm>
#include <vector>

namespace Agent {

namespace {

MessageBoxButtons ButtonsOfStyle(int style) {
  // Low-bit values 0, 2, 5, 6 and 7 all give a single OK button.
  switch (style & 0x7) {
    case 1:
      return MessageBoxButtons::OkCancel;
    case 3:
      return MessageBoxButtons::YesNoCancel;
    case 4:
      return MessageBoxButtons::YesNo;
    default:
      return MessageBoxButtons::Ok;
  }
}

MessageBoxIcon IconOfStyle(int style) {
  // Icon bits 0, 80, 96 and 112 give no icon.
  switch (style & 0x70) {
    case 16:
      return MessageBoxIcon::Critical;
    case 32:
      return MessageBoxIcon::Question;
    case 48:
      return MessageBoxIcon::Warning;
    case 64:
      return MessageBoxIcon::Information;
    default:
      return MessageBoxIcon::None;
  }
}

std::vector<MessageBoxAnswer> AnswersOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::Ok:
      return {MessageBoxAnswer::Ok};
    case MessageBoxButtons::OkCancel:
      return {MessageBoxAnswer::Ok, MessageBoxAnswer::Cancel};
    case MessageBoxButtons::YesNo:
      return {MessageBoxAnswer::Yes, MessageBoxAnswer::No};
    case MessageBoxButtons::YesNoCancel:
      return {MessageBoxAnswer::Yes, MessageBoxAnswer::No, MessageBoxAnswer::Cancel};
  }
  return {MessageBoxAnswer::Ok};
}

}  // namespace

MessageBoxRequest MessageBoxFromStyle(const std::string& title, const std::string& text,
                                      int style) {
  MessageBoxRequest request{title, text};
  request.buttons = ButtonsOfStyle(style);
  request.icon = IconOfStyle(style);
  const std::vector<MessageBoxAnswer> answers = AnswersOf(request.buttons);
  // A default beyond the last button falls back to the last one.
  const size_t defaultIndex = std::min<size_t>((style >> 8) & 0x3, answers.size() - 1);
  // Style 260 (256 + 4) gives Yes and No with index 1, so No is the default; style 768 gives OK
  // alone, and its index 3 is clamped to 0.
  request.defaultButton = answers[defaultIndex];
  return request;
}

int AnswerNumber(MessageBoxAnswer answer) {
  switch (answer) {
    case MessageBoxAnswer::Ok:
      return 1;
    case MessageBoxAnswer::Cancel:
      return 2;
    case MessageBoxAnswer::Yes:
      return 6;
    case MessageBoxAnswer::No:
      return 7;
  }
  return 1;
}

}  // namespace Agent
