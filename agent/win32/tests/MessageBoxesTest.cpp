/*
 * Table tests for the two pure mappings in MessageBoxes: a request to the MB_ style bits passed to
 * MessageBox, and MessageBox's return value back to an answer. Each row is checked on its own with
 * EXPECT_EQ, so one wrong row does not hide the others.
 */
#include "agent/win32/MessageBoxes.h"

#include <gtest/gtest.h>

#include "platform/win32/WindowsApi.h"

namespace win32desktop {
namespace {

using Agent::MessageBoxAnswer;
using Agent::MessageBoxButtons;
using Agent::MessageBoxIcon;

Agent::MessageBoxRequest Request(MessageBoxButtons buttons, MessageBoxIcon icon,
                                 MessageBoxAnswer defaultButton) {
  // Only buttons, icon and default are filled in; any other field of the request keeps its default
  // initialisation.
  Agent::MessageBoxRequest request;
  request.buttons = buttons;
  request.icon = icon;
  request.defaultButton = defaultButton;
  return request;
}

// The default button is given by its place among the shown buttons: No is second in Yes/No
// (MB_DEFBUTTON2), Cancel is third in Yes/No/Cancel (MB_DEFBUTTON3). Warning maps to
// MB_ICONEXCLAMATION, Critical to MB_ICONHAND, Information to MB_ICONASTERISK, and None adds no
// icon bit.
TEST(MessageBoxes, StyleHoldsButtonsIconAndTheDefaultByItsPlace) {
  const struct {
    Agent::MessageBoxRequest request;
    unsigned style;
  } cases[] = {
      // The double-start question: Yes and No, a warning, No the default.
      {Request(MessageBoxButtons::YesNo, MessageBoxIcon::Warning, MessageBoxAnswer::No),
       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2},
      {Request(MessageBoxButtons::Ok, MessageBoxIcon::None, MessageBoxAnswer::Ok), MB_OK},
      {Request(MessageBoxButtons::OkCancel, MessageBoxIcon::Critical, MessageBoxAnswer::Cancel),
       MB_OKCANCEL | MB_ICONHAND | MB_DEFBUTTON2},
      {Request(MessageBoxButtons::YesNoCancel, MessageBoxIcon::Question, MessageBoxAnswer::Cancel),
       MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3},
      {Request(MessageBoxButtons::YesNo, MessageBoxIcon::Information, MessageBoxAnswer::Yes),
       MB_YESNO | MB_ICONASTERISK | MB_DEFBUTTON1},
      // A default the box does not show leaves the first button the default.
      {Request(MessageBoxButtons::YesNo, MessageBoxIcon::None, MessageBoxAnswer::Cancel),
       MB_YESNO | MB_DEFBUTTON1},
  };
  // The Ok row expects plain MB_OK because MB_OK and MB_DEFBUTTON1 are both zero in the Win32
  // headers.
  for (const auto& row : cases) EXPECT_EQ(MessageBoxStyle(row.request), row.style);
}

// IDCANCEL becomes Cancel only when the box has a Cancel button. Otherwise, and for a result of 0,
// the answer is the box's escape button: No for Yes/No, Cancel for Ok/Cancel, Ok for Ok alone.
TEST(MessageBoxes, AnswersAreTheButtonsChosenAndOtherwiseTheEscapeButton) {
  const struct {
    int result;
    MessageBoxButtons buttons;
    MessageBoxAnswer answer;
  } cases[] = {
      {IDYES, MessageBoxButtons::YesNo, MessageBoxAnswer::Yes},
      {IDNO, MessageBoxButtons::YesNo, MessageBoxAnswer::No},
      {IDOK, MessageBoxButtons::OkCancel, MessageBoxAnswer::Ok},
      {IDCANCEL, MessageBoxButtons::YesNoCancel, MessageBoxAnswer::Cancel},
      // Ended from outside, or not shown at all: the escape button.
      {IDCANCEL, MessageBoxButtons::YesNo, MessageBoxAnswer::No},
      {0, MessageBoxButtons::YesNo, MessageBoxAnswer::No},
      {0, MessageBoxButtons::OkCancel, MessageBoxAnswer::Cancel},
      {0, MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
  };
  for (const auto& row : cases)
    EXPECT_EQ(MessageBoxAnswerOf(row.result, row.buttons), row.answer) << row.result;
}

}  // namespace
}  // namespace win32desktop
