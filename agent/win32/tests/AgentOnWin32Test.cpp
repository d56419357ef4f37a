// The agent's logic on the Win32 desktop and the Win32 host, in one process under Wine: start-up,
// system messages sent to its own window as Windows sends them, and the shutdown that closing the
// window runs. The databanks are real files on the prefix's drive C:, in a folder of the test's
// own that the location index names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "agent/Window.h"
#include "agent/win32/Win32Desktop.h"
#include "databank/Data.h"

#include <dbt.h>

namespace win32desktop {
namespace {

const std::string Folder = "C:\\VerrinAgentTest";
const std::string SysInfo = Folder + "\\SysInfo.txt";
const std::string Settings = Folder + "\\Verrin.cfg";
const std::string Status = Folder + "\\STATUS";

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) file << line << "\r\n";
}

class AgentOnWin32 : public ::testing::Test {
 protected:
  // C:\FileLoc is one file for the whole prefix: the tests that write it take turns.
  void SetUp() override {
    driveC_ = CreateMutexA(nullptr, FALSE, "VerrinAgentTestDriveC");
    ASSERT_NE(driveC_, nullptr);
    ASSERT_NE(WaitForSingleObject(driveC_, INFINITE), WAIT_FAILED);
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder + "\\Temp");
    WriteLines("C:\\FileLoc", {"Temporary path=" + Folder + "\\Temp", "STATUS=" + Status,
                               "System information=" + SysInfo, "Verrin settings=" + Settings,
                               "Kelo AutoStart databank=" + Folder + "\\AutoStart.txt"});
    WriteLines(Status, {"Pulse=250"});
  }
  void TearDown() override {
    std::filesystem::remove("C:\\FileLoc");
    std::filesystem::remove_all(Folder);
    if (driveC_) {
      ReleaseMutex(driveC_);
      CloseHandle(driveC_);
    }
  }

  HWND Main() { return desktop.Main() ? desktop.Main()->Handle() : nullptr; }

  HANDLE driveC_ = nullptr;
  Win32Desktop desktop;
  Agent::Window window{desktop};
};

TEST_F(AgentOnWin32, StartsTakesSystemMessagesFromItsWindowAndShutsDownOnClose) {
  ASSERT_TRUE(window.Start());
  EXPECT_EQ(FindWindowA(MainWindowClass, "Verrin agent"), Main());
  EXPECT_EQ(Data::Query(Status, "Verrin running"), "Yes");
  EXPECT_EQ(Data::Query(SysInfo, "OS Platform"), "2");
  EXPECT_FALSE(Data::Query(SysInfo, "Font1").empty());
  // The first showing sent the window to the notification area, or left it up without one.
  EXPECT_EQ(Data::Query(Settings, "Minimized"), "0");

  DEV_BROADCAST_VOLUME volume{};
  volume.dbcv_size = sizeof(volume);
  volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
  volume.dbcv_unitmask = 16;
  SendMessageA(Main(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
  EXPECT_EQ(Data::Query(SysInfo, "SysDevice &H10 Type"), "&H2");
  EXPECT_FALSE(Data::Query(SysInfo, "SysDevice &H10 added TDS").empty());
  SendMessageA(Main(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
               reinterpret_cast<LPARAM>(&volume));
  EXPECT_TRUE(Data::Query(SysInfo, "SysDevice &H10 added TDS").empty());
  EXPECT_FALSE(Data::Query(SysInfo, "SysDevice &H10 removed TDS").empty());

  // A pulse of 1 asks that the machine stay awake: the request is refused.
  EXPECT_EQ(SendMessageA(Main(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), TRUE);
  EXPECT_EQ(Data::Query(Status, "Kelo Pulse"), "5000");
  Data::Set(Status, "Pulse", "1");
  EXPECT_EQ(SendMessageA(Main(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
  SendMessageA(Main(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  EXPECT_EQ(Data::Query(SysInfo, "System power mode"), "Suspended");
  SendMessageA(Main(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  EXPECT_EQ(Data::Query(SysInfo, "System power mode"), "Normal");

  SendMessageA(Main(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_FALSE(Data::Query(SysInfo, "SysSetting &H2F last changed TDS").empty());
  SendMessageA(Main(), WM_TIMECHANGE, 0, 0);
  EXPECT_FALSE(Data::Query(SysInfo, "SysTime last changed TDS").empty());

  // The tray icon's click brings the window back.
  SendMessageA(Main(), WM_MOUSEMOVE, 1, WM_LBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(Main()));

  PostMessageA(Main(), WM_CLOSE, 0, 0);
  EXPECT_EQ(desktop.RunEventLoop(), 0);
  EXPECT_EQ(Data::Query(Status, "Verrin running"), "No");
  EXPECT_EQ(desktop.Main(), nullptr);
}

// The system ends the program soon after WM_ENDSESSION returns: the shutdown must be done by then.
TEST_F(AgentOnWin32, EndOfTheSessionRunsTheShutdownBeforeTheMessageReturns) {
  ASSERT_TRUE(window.Start());
  EXPECT_EQ(Data::Query(Status, "Verrin running"), "Yes");
  EXPECT_EQ(SendMessageA(Main(), WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_EQ(Data::Query(Status, "Verrin running"), "Yes");
  SendMessageA(Main(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(Data::Query(Status, "Verrin running"), "No");
  EXPECT_EQ(desktop.RunEventLoop(), 0);
}

}  // namespace
}  // namespace win32desktop
