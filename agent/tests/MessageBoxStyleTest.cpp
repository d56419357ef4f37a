// The style numbers of the library's questions, as the desktop's message box shows them.
#include <gtest/gtest.h>

#include "agent/MessageBoxStyle.h"

namespace Agent {
namespace {

// One case pairs a style number with the buttons, icon and default button that MessageBoxFromStyle
// must derive from it.
struct StyleCase {
  int style;
  MessageBoxButtons buttons;
  MessageBoxIcon icon;
  MessageBoxAnswer defaultButton;
};

// Styles are sums of parts. For example, 4 + 48 + 256 must give YesNo buttons, the Warning icon
// and No as the default, while 3 + 32 + 512 picks the third of three buttons, Cancel.
TEST(MessageBoxStyleTest, StylesGiveButtonsIconAndDefault) {
  const StyleCase cases[] = {
      {0, MessageBoxButtons::Ok, MessageBoxIcon::None, MessageBoxAnswer::Ok},
      {48, MessageBoxButtons::Ok, MessageBoxIcon::Warning, MessageBoxAnswer::Ok},
      {4 + 48 + 256, MessageBoxButtons::YesNo, MessageBoxIcon::Warning, MessageBoxAnswer::No},
      {3 + 32 + 512, MessageBoxButtons::YesNoCancel, MessageBoxIcon::Question,
       MessageBoxAnswer::Cancel},
      {1 + 16, MessageBoxButtons::OkCancel, MessageBoxIcon::Critical, MessageBoxAnswer::Ok},
      {1 + 64 + 512, MessageBoxButtons::OkCancel, MessageBoxIcon::Information,
       MessageBoxAnswer::Cancel},  // a third default on two buttons falls to the last
  };
  for (const StyleCase& test : cases) {
    // Title and text must pass through unchanged whatever the style, so every case checks them.
    const MessageBoxRequest request = MessageBoxFromStyle("Title", "Text", test.style);
    EXPECT_EQ(request.buttons, test.buttons) << test.style;
    EXPECT_EQ(request.icon, test.icon) << test.style;
    EXPECT_EQ(request.defaultButton, test.defaultButton) << test.style;
    EXPECT_EQ(request.title, "Title");
    EXPECT_EQ(request.text, "Text");
  }
  // AnswerNumber maps each answer to the number a message box returns for it.
  EXPECT_EQ(AnswerNumber(MessageBoxAnswer::Ok), 1);
  EXPECT_EQ(AnswerNumber(MessageBoxAnswer::Cancel), 2);
  EXPECT_EQ(AnswerNumber(MessageBoxAnswer::Yes), 6);
  EXPECT_EQ(AnswerNumber(MessageBoxAnswer::No), 7);
}

}  // namespace
}  // namespace Agent
