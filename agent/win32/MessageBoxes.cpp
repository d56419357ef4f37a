/*
 * Turns the agent's message-box request into MessageBoxA style flags, and the box's result back
 * into an answer. ButtonsOf is the one list of buttons in their shown order. DefaultButtonFlags
 * takes the default button's place from it, and MessageBoxAnswerOf uses it to check that an answer
 * belongs to the box, falling back on EscapeResult when it does not.
 */
#include "agent/win32/MessageBoxes.h"

#include <algorithm>
#include <vector>

#include "platform/win32/WindowsApi.h"

namespace win32desktop {

namespace {

using Agent::MessageBoxAnswer;
using Agent::MessageBoxButtons;

// The buttons of a choice in the order the box shows them.
std::vector<MessageBoxAnswer> ButtonsOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
      return {MessageBoxAnswer::Ok, MessageBoxAnswer::Cancel};
    case MessageBoxButtons::YesNo:
      return {MessageBoxAnswer::Yes, MessageBoxAnswer::No};
    case MessageBoxButtons::YesNoCancel:
      return {MessageBoxAnswer::Yes, MessageBoxAnswer::No, MessageBoxAnswer::Cancel};
    case MessageBoxButtons::Ok:
      break;
  }
  // Ok, and any value the switch does not name, gives the single OK button; ButtonFlags, IconFlags
  // and EscapeResult fall back the same way.
  return {MessageBoxAnswer::Ok};
}

unsigned ButtonFlags(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
      return MB_OKCANCEL;
    case MessageBoxButtons::YesNo:
      return MB_YESNO;
    case MessageBoxButtons::YesNoCancel:
      return MB_YESNOCANCEL;
    case MessageBoxButtons::Ok:
      break;
  }
  return MB_OK;
}

unsigned IconFlags(Agent::MessageBoxIcon icon) {
  switch (icon) {
    case Agent::MessageBoxIcon::Critical:
      return MB_ICONHAND;
    case Agent::MessageBoxIcon::Question:
      return MB_ICONQUESTION;
    case Agent::MessageBoxIcon::Warning:
      return MB_ICONEXCLAMATION;
    case Agent::MessageBoxIcon::Information:
      return MB_ICONASTERISK;
    case Agent::MessageBoxIcon::None:
      break;
  }
  return 0;
}

// A default that is not among the buttons leaves the first one the default.
unsigned DefaultButtonFlags(const Agent::MessageBoxRequest& request) {
  const std::vector<MessageBoxAnswer> shown = ButtonsOf(request.buttons);
  const auto place = std::find(shown.begin(), shown.end(), request.defaultButton);
  // The place picks the flag: a YesNoCancel box with Cancel as default has the place 2 and gets
  // MB_DEFBUTTON3, while a default of Ok on a YesNo box is not found and gets MB_DEFBUTTON1.
  switch (place == shown.end() ? 0 : place - shown.begin()) {
    case 1:
      return MB_DEFBUTTON2;
    case 2:
      return MB_DEFBUTTON3;
    default:
      return MB_DEFBUTTON1;
  }
}

}  // namespace

unsigned MessageBoxStyle(const Agent::MessageBoxRequest& request) {
  return ButtonFlags(request.buttons) | IconFlags(request.icon) | DefaultButtonFlags(request);
}

int EscapeResult(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
    case MessageBoxButtons::YesNoCancel:
      return IDCANCEL;
    case MessageBoxButtons::YesNo:
      return IDNO;
    case MessageBoxButtons::Ok:
      break;
  }
  return IDOK;
}

MessageBoxAnswer MessageBoxAnswerOf(int result, MessageBoxButtons buttons) {
  const std::vector<MessageBoxAnswer> shown = ButtonsOf(buttons);
  MessageBoxAnswer answer;
  switch (result) {
    case IDOK:
      answer = MessageBoxAnswer::Ok;
      break;
    case IDCANCEL:
      answer = MessageBoxAnswer::Cancel;
      break;
    case IDYES:
      answer = MessageBoxAnswer::Yes;
      break;
    case IDNO:
      answer = MessageBoxAnswer::No;
      break;
    default:
      // An unknown result becomes the escape result, which is always one of the box's own buttons,
      // so this call and the one below recurse only once.
      return MessageBoxAnswerOf(EscapeResult(buttons), buttons);
  }
  // A result the box has no button for (IDCANCEL from a Yes/No box) is its escape answer.
  if (std::find(shown.begin(), shown.end(), answer) == shown.end())
    return MessageBoxAnswerOf(EscapeResult(buttons), buttons);
  return answer;
}

}  // namespace win32desktop
