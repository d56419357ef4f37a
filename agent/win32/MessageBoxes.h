// The agent's questions as MessageBoxA styles, and the box's answer back: the buttons, the icon,
// the default button by its place among the buttons, and the answer that closing the box without
// a button stands for.
#pragma once

#include "agent/Desktop.h"

namespace win32desktop {

// The MB_ flags of the request's buttons, icon and default button.
unsigned MessageBoxStyle(const Agent::MessageBoxRequest& request);
// The answer for MessageBoxA's result (IDOK, IDCANCEL, IDYES, IDNO); any other result (the box
// could not be shown, or was ended from outside) is the box's escape answer.
Agent::MessageBoxAnswer MessageBoxAnswerOf(int result, Agent::MessageBoxButtons buttons);
// The result that ends a box without a button: Cancel where the box has it, else No, else OK.
int EscapeResult(Agent::MessageBoxButtons buttons);

}  // namespace win32desktop
