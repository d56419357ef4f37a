/*
 * Tests ShellRecord, which copies the agent's NotifyIconData into the shell's NOTIFYICONDATAA: its
 * size, window and icon handles, identifier, flags, callback message and tip. It also tests how
 * the tip is cut.
 */
#include "agent/win32/TrayIcon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace win32desktop {
namespace {

namespace Declarations = Agent::Declarations;

TEST(TrayIcon, ShellRecordIsTheFirstSizeWithTheAgentsFields) {
  Declarations::NotifyIconData record;
  record.recordSize = sizeof(record);
  record.window = 0x00010086;
  record.identifier = 1;
  record.flags = 7;
  record.callbackMessage = WM_MOUSEMOVE;
  record.icon = 0x80001234;  // a handle with its top bit set widens with its sign
  std::strcpy(record.tip, "Kelo Verrin");
  NOTIFYICONDATAA shell = ShellRecord(record);
  // cbSize is always the first, smallest record size, whatever recordSize the agent states.
  EXPECT_EQ(shell.cbSize, static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(shell.hWnd), uintptr_t{0x00010086});
  EXPECT_EQ(shell.uID, 1u);
  // Flags 7 are 1 | 2 | 4, which are NIF_MESSAGE, NIF_ICON and NIF_TIP.
  EXPECT_EQ(shell.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(shell.uCallbackMessage, static_cast<UINT>(WM_MOUSEMOVE));
  // 0x80001234 read as a signed 32-bit value is -0x7FFFEDCC, and that is what the pointer-sized
  // handle holds. Handle32 narrows it back to the original bits.
  EXPECT_EQ(reinterpret_cast<intptr_t>(shell.hIcon), intptr_t{-0x7FFFEDCC});
  EXPECT_EQ(Handle32(shell.hIcon), 0x80001234u);
  EXPECT_STREQ(shell.szTip, "Kelo Verrin");
}

TEST(TrayIcon, TipWithoutItsNulIsCutToSixtyThreeCharacters) {
  Declarations::NotifyIconData record;
  std::memset(record.tip, 'x', sizeof(record.tip));
  NOTIFYICONDATAA shell = ShellRecord(record);
  // With no NUL in the agent's tip, 63 characters are kept so the shell's 64-character szTip still
  // ends in a NUL.
  EXPECT_EQ(std::string(shell.szTip), std::string(63, 'x'));
}

}  // namespace
}  // namespace win32desktop
