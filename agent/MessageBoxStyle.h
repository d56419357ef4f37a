// The library modules ask their questions with style numbers (buttons + icon + default button)
// and expect numbered answers; these turn them into the desktop's message box and back.
#pragma once

#include <string>

#include "agent/Desktop.h"

namespace Agent {

// The box a style number describes: buttons 0 OK, 1 OK and Cancel, 3 Yes, No and Cancel,
// 4 Yes and No; icons 16 critical, 32 question, 48 warning, 64 information; 256 and 512 make
// the second or third button the default.
MessageBoxRequest MessageBoxFromStyle(const std::string& title, const std::string& text, int style);
// The answer's number: 1 OK, 2 Cancel, 6 Yes, 7 No.
int AnswerNumber(MessageBoxAnswer answer);

}  // namespace Agent
