// Window messages of the system in, the logic's calls and the window procedure's answer out.
#include "agent/win32/SystemMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "agent/win32/DeviceBroadcast.h"
#include "agent/win32/tests/EventRecorder.h"
#include "platform/win32/WindowsApi.h"

#include <dbt.h>

namespace win32desktop {
namespace {

using testing::EventRecorder;
using Calls = std::vector<std::string>;

// DEV_BROADCAST records as the system builds them, in bytes, so a test can also cut them short.
std::vector<unsigned char> VolumeRecord(DWORD unitMask, WORD flags) {
  DEV_BROADCAST_VOLUME volume{};
  // The stated size starts as the whole structure; StatingSize can lower it later without
  // shrinking the bytes.
  volume.dbcv_size = sizeof(volume);
  volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
  volume.dbcv_unitmask = unitMask;
  volume.dbcv_flags = flags;
  std::vector<unsigned char> bytes(sizeof(volume));
  // The vector's buffer is what lParam will point at, so it must outlive the Handle call.
  std::memcpy(bytes.data(), &volume, sizeof(volume));
  return bytes;
}

std::vector<unsigned char> PortRecord(const std::string& name) {
  // The header and fields up to dbcp_name, then the name with its NUL: "COM3" adds 5 bytes.
  const size_t size = offsetof(DEV_BROADCAST_PORT_A, dbcp_name) + name.size() + 1;
  std::vector<unsigned char> bytes(size);
  // Only the header is written (stated size, DBT_DEVTYP_PORT, reserved 0); the rest before the
  // name stays zero from the vector's initialisation.
  DEV_BROADCAST_HDR header{static_cast<DWORD>(size), DBT_DEVTYP_PORT, 0};
  std::memcpy(bytes.data(), &header, sizeof(header));
  std::memcpy(bytes.data() + offsetof(DEV_BROADCAST_PORT_A, dbcp_name), name.c_str(),
              name.size() + 1);
  return bytes;
}

// The record with the size it states changed (the bytes stay as they are).
std::vector<unsigned char> StatingSize(std::vector<unsigned char> bytes, DWORD size) {
  // Overwrites the first DWORD of the record, its stated size. The vector keeps its length, so any
  // read past the stated size still lands inside the buffer.
  std::memcpy(bytes.data(), &size, sizeof(size));
  return bytes;
}

// One row: the message, its wParam, either a record or a raw lParam, the recorder lines expected,
// and the value the window procedure must return.
struct MessageCase {
  const char* what;
  UINT message;
  WPARAM wParam;
  std::vector<unsigned char> record;  // lParam points at it; none: lParam is the number below
  LPARAM lParam;
  Calls expected;
  LRESULT result;
};

LPARAM ParameterOf(MessageCase& sent) {
  // The pointer is valid while the case's vector lives, which covers the Handle call in the loop.
  return sent.record.empty() ? sent.lParam : reinterpret_cast<LPARAM>(sent.record.data());
}

// WM_DEVICECHANGE and WM_POWERBROADCAST are answered TRUE even when nothing reaches the logic; the
// other system messages are answered 0.
TEST(SystemMessages, EachSystemMessageReachesItsHandlerWithItsArguments) {
  // Volume masks become letters (16 → "E:", 8|16 = 24 → "D: E:") and the data is the flags
  // (DBTF_MEDIA → 1). A record cut to the header still reports type 2 but with mask 0 and no
  // letters. A stated port size 3 short of "COM3" plus its NUL yields "COM". Records shorter than
  // a header, or absent, report nothing. Events with no handler of their own go to
  // DeviceOtherEvent with the event code in hex ("&H7", "&H8006"), type 0 when there is no record,
  // and the unit mask as data for a volume. SPI_SETWORKAREA arrives as setting 47.
  std::vector<MessageCase> cases = {
      {"volume E: arrives",
       WM_DEVICECHANGE,
       DBT_DEVICEARRIVAL,
       VolumeRecord(16, 0),
       0,
       {"DeviceArrived 2 16 E: 0"},
       TRUE},
      {"volumes D: and E: on a medium leave",
       WM_DEVICECHANGE,
       DBT_DEVICEREMOVECOMPLETE,
       VolumeRecord(8 | 16, DBTF_MEDIA),
       0,
       {"DeviceRemoved 2 24 D: E: 1"},
       TRUE},
      {"port arrives",
       WM_DEVICECHANGE,
       DBT_DEVICEARRIVAL,
       PortRecord("COM3"),
       0,
       {"DeviceArrived 3 0 COM3 0"},
       TRUE},
      {"port name without its NUL ends with the record",
       WM_DEVICECHANGE,
       DBT_DEVICEARRIVAL,
       StatingSize(PortRecord("COM3"), offsetof(DEV_BROADCAST_PORT_A, dbcp_name) + 3),
       0,
       {"DeviceArrived 3 0 COM 0"},
       TRUE},
      {"volume record too short for its unit mask",
       WM_DEVICECHANGE,
       DBT_DEVICEARRIVAL,
       StatingSize(VolumeRecord(16, 0), sizeof(DEV_BROADCAST_HDR)),
       0,
       {"DeviceArrived 2 0  0"},
       TRUE},
      {"arrival whose record is shorter than a header",
       WM_DEVICECHANGE,
       DBT_DEVICEARRIVAL,
       StatingSize(VolumeRecord(16, 0), 4),
       0,
       {},
       TRUE},
      {"arrival without a record", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, {}, 0, {}, TRUE},
      {"configuration changed",
       WM_DEVICECHANGE,
       DBT_CONFIGCHANGED,
       {},
       0,
       {"ConfigurationChanged 0 0"},
       TRUE},
      {"configuration change cancelled",
       WM_DEVICECHANGE,
       DBT_CONFIGCHANGECANCELED,
       {},
       0,
       {"ConfigurationChangeCancelled"},
       TRUE},
      {"device nodes changed, no record",
       WM_DEVICECHANGE,
       DBT_DEVNODES_CHANGED,
       {},
       0,
       {"DeviceOtherEvent 0 &H7 0"},
       TRUE},
      {"custom event of a volume",
       WM_DEVICECHANGE,
       DBT_CUSTOMEVENT,
       VolumeRecord(16, 0),
       0,
       {"DeviceOtherEvent 2 &H8006 16"},
       TRUE},
      {"suspension asked, allowed",
       WM_POWERBROADCAST,
       PBT_APMQUERYSUSPEND,
       {},
       0,
       {"SuspendRequested"},
       TRUE},
      {"suspending", WM_POWERBROADCAST, PBT_APMSUSPEND, {}, 0, {"Suspending"}, TRUE},
      {"resumed by the user", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, {}, 0, {"Resumed"}, TRUE},
      {"power status",
       WM_POWERBROADCAST,
       PBT_APMPOWERSTATUSCHANGE,
       {},
       0,
       {"PowerStatusChanged"},
       TRUE},
      {"other power message", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, {}, 0, {}, TRUE},
      {"work area setting", WM_SETTINGCHANGE, SPI_SETWORKAREA, {}, 0, {"SettingChanged 47"}, 0},
      {"setting named by a text", WM_SETTINGCHANGE, 0, {}, 0, {"SettingChanged 0"}, 0},
      {"colours", WM_SYSCOLORCHANGE, 0, {}, 0, {"SystemColorsChanged"}, 0},
      {"time", WM_TIMECHANGE, 0, {}, 0, {"TimeChanged"}, 0},
      {"display", WM_DISPLAYCHANGE, 32, {}, MAKELPARAM(1024, 768), {"DisplayChanged"}, 0},
      {"device mode", WM_DEVMODECHANGE, 0, {}, 0, {"DeviceModeChanged"}, 0},
  };
  for (MessageCase& sent : cases) {
    // A fresh recorder and handler per row keep one row's calls out of the next; Start is needed
    // before Handle delivers anything.
    EventRecorder recorder;
    SystemMessages messages(recorder);
    messages.Start();
    std::optional<intptr_t> result = messages.Handle(sent.message, sent.wParam, ParameterOf(sent));
    // ASSERT rather than EXPECT, because dereferencing an empty result on the next line would be
    // undefined.
    ASSERT_TRUE(result.has_value()) << sent.what;
    EXPECT_EQ(*result, sent.result) << sent.what;
    EXPECT_EQ(recorder.calls, sent.expected) << sent.what;
  }
}

TEST(SystemMessages, RefusedSuspensionIsAnsweredWithTheDenial) {
  EventRecorder recorder;
  // The query is answered BROADCAST_QUERY_DENY instead of TRUE, and the request is still noted.
  recorder.refuseSuspension = true;
  SystemMessages messages(recorder);
  messages.Start();
  EXPECT_EQ(messages.Handle(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0),
            std::optional<intptr_t>(BROADCAST_QUERY_DENY));
  EXPECT_EQ(recorder.calls, Calls{"SuspendRequested"});
}

// A resumption the user started is announced twice; one started by the system once.
TEST(SystemMessages, OneResumptionIsReportedOnce) {
  EventRecorder recorder;
  SystemMessages messages(recorder);
  messages.Start();
  // Resumed is expected at each PBT_APMRESUMEAUTOMATIC, and the PBT_APMRESUMESUSPEND right after
  // it adds nothing. In the table above, a PBT_APMRESUMESUSPEND with no such lead-in does report
  // Resumed.
  for (WPARAM event : {PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND, PBT_APMSUSPEND,
                       PBT_APMRESUMEAUTOMATIC})
    messages.Handle(WM_POWERBROADCAST, event, 0);
  EXPECT_EQ(recorder.calls, (Calls{"Suspending", "Resumed", "Suspending", "Resumed"}));
}

TEST(SystemMessages, NothingIsDeliveredBeforeStartOrAfterStop) {
  EventRecorder recorder;
  SystemMessages messages(recorder);
  std::vector<unsigned char> volume = VolumeRecord(16, 0);
  const LPARAM record = reinterpret_cast<LPARAM>(volume.data());
  // Before Start the result is empty, leaving the message to the window's own handling, and the
  // recorder receives nothing.
  EXPECT_FALSE(messages.Handle(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, record));
  messages.Start();
  EXPECT_TRUE(messages.Handle(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, record));
  messages.Stop();
  // After Stop, device and power messages are left unanswered again; only the arrival handled
  // between Start and Stop is noted.
  EXPECT_FALSE(messages.Handle(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, record));
  EXPECT_FALSE(messages.Handle(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0));
  EXPECT_EQ(recorder.calls, Calls{"DeviceArrived 2 16 E: 0"});
}

TEST(SystemMessages, OrdinaryWindowMessagesAreLeftToTheWindow) {
  EventRecorder recorder;
  SystemMessages messages(recorder);
  messages.Start();
  for (UINT message : {WM_MOUSEMOVE, WM_PAINT, WM_CLOSE, WM_SIZE})
    EXPECT_FALSE(messages.Handle(message, 0, 0)) << message;
  EXPECT_TRUE(recorder.calls.empty());
}

TEST(DriveLetters, EachBitOfTheUnitMaskIsOneLetter) {
  const struct {
    uint32_t unitMask;
    const char* letters;
  } cases[] = {
      {0, ""}, {1, "A:"}, {16, "E:"}, {1 | 4, "A: C:"}, {1u << 25, "Z:"}, {0xFC000000u, ""},
  };
  for (const auto& row : cases) EXPECT_EQ(DriveLetters(row.unitMask), row.letters) << row.unitMask;
}

}  // namespace
}  // namespace win32desktop
