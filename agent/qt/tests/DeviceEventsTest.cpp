/*
 * Tests how DeviceEvents turns a udev action and its device properties into the agent's device
 * events. The tests cover drive letters for volumes, letters skipped because a KELO_DRIVE_
 * variable maps them, USB identifiers built from vendor and product ids, the other actions of
 * known devices, and volumes noted as present before listening began. Each parameterised case runs
 * its steps in order against one DeviceEvents, so every step sees the letters and devices left by
 * the earlier steps. An empty expectation means no event.
 */
#include "agent/qt/DeviceEvents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/testing/TestHost.h"

namespace qtdesktop {

// Lets gtest print a failing event readably, with its identifier in hex as the AutoStart keys
// spell it.
void PrintTo(const DeviceEvent& event, std::ostream* out) {
  *out << (event.change == DeviceChange::Arrived   ? "arrived"
           : event.change == DeviceChange::Removed ? "removed"
                                                   : "other " + event.eventName)
       << " type " << event.deviceType << " identifier &H" << Forms::Hex(event.deviceIdentifier)
       << " name " << event.deviceName << " data " << event.deviceData;
}

namespace {

// Unit masks of drive letters: bit 0 is A:.
constexpr int32_t DriveD = 1 << 3;
constexpr int32_t DriveE = 1 << 4;
constexpr int32_t DriveF = 1 << 5;
constexpr int32_t DriveG = 1 << 6;
// Y is the last letter given; the cases show that Z never is.
constexpr int32_t DriveY = 1 << 24;

// An empty usage leaves out ID_FS_USAGE, which models a node with no file system, such as a card
// reader without a medium.
DeviceProperties Volume(const std::string& node, const std::string& usage = "filesystem") {
  DeviceProperties properties{{"SUBSYSTEM", "block"}, {"DEVTYPE", "partition"}, {"DEVNAME", node}};
  if (!usage.empty()) properties["ID_FS_USAGE"] = usage;
  return properties;
}

// Empty ids are left out, which models a removal report that carries no ids.
DeviceProperties UsbDevice(const std::string& path, const std::string& vendor,
                           const std::string& product) {
  DeviceProperties properties{{"SUBSYSTEM", "usb"}, {"DEVTYPE", "usb_device"}, {"DEVPATH", path}};
  if (!vendor.empty()) properties["ID_VENDOR_ID"] = vendor;
  if (!product.empty()) properties["ID_MODEL_ID"] = product;
  return properties;
}

DeviceEvent Arrived(int32_t type, int32_t identifier, const std::string& name) {
  return {DeviceChange::Arrived, type, identifier, name, 0, {}};
}

DeviceEvent Removed(int32_t type, int32_t identifier, const std::string& name) {
  return {DeviceChange::Removed, type, identifier, name, 0, {}};
}

// In the cases, change gives data 1, bind 2, online 3 and offline 4.
DeviceEvent Other(int32_t type, int32_t identifier, const std::string& name, int32_t data) {
  return {DeviceChange::Other, type, identifier, name, data, DeviceSpecificEvent};
}

struct Step {
  std::string action;
  DeviceProperties properties;
  std::optional<DeviceEvent> expected;
};

struct MappingCase {
  std::string name;
  // Each listed letter is set to a mount folder in the environment before translating.
  std::vector<std::string> mappedDrives;  // letters with a KELO_DRIVE_<letter>
  std::vector<Step> steps;
};

void PrintTo(const MappingCase& mappingCase, std::ostream* out) {
  *out << mappingCase.name;
}

const std::string StickPath = "/devices/pci0000:00/0000:00:14.0/usb1/1-2";
const std::string MousePath = "/devices/pci0000:00/0000:00:14.0/usb1/1-3";

// Examples traced from the cases: with D mapped, the first volume takes E and leaves with E, and a
// second removal finds nothing. Once D is freed it is given again, while E stays taken, so the
// next volume gets F. A USB identifier is the vendor in the high 16 bits and the product in the
// low 16 bits: 046d and c52b give 0x046DC52B. A removal without ids finds the device by its path.
// Vendor 8087 sets the top bit and gives a negative int32. The kernel's PRODUCT "46d/c52b/1201"
// supplies the same two ids.
const std::vector<MappingCase> Cases = {
    {"VolumeLeavesWithTheLetterItArrivedWith",
     {"D"},
     {{"add", Volume("/dev/sdb1"), Arrived(VolumeDeviceType, DriveE, "/dev/sdb1")},
      {"remove", Volume("/dev/sdb1"), Removed(VolumeDeviceType, DriveE, "/dev/sdb1")},
      {"remove", Volume("/dev/sdb1"), std::nullopt}}},
    {"FreedLetterIsGivenAgainAndTakenLettersAreNot",
     {},
     {{"add", Volume("/dev/sdb1"), Arrived(VolumeDeviceType, DriveD, "/dev/sdb1")},
      {"add", Volume("/dev/sdc1"), Arrived(VolumeDeviceType, DriveE, "/dev/sdc1")},
      {"remove", Volume("/dev/sdb1"), Removed(VolumeDeviceType, DriveD, "/dev/sdb1")},
      {"add", Volume("/dev/sdd1"), Arrived(VolumeDeviceType, DriveD, "/dev/sdd1")},
      {"add", Volume("/dev/sde1"), Arrived(VolumeDeviceType, DriveF, "/dev/sde1")},
      {"remove", Volume("/dev/sdc1"), Removed(VolumeDeviceType, DriveE, "/dev/sdc1")}}},
    {"LettersThePlatformMapsAreSkipped",
     {"D", "F"},
     {{"add", Volume("/dev/sdb1"), Arrived(VolumeDeviceType, DriveE, "/dev/sdb1")},
      {"add", Volume("/dev/sdc1"), Arrived(VolumeDeviceType, DriveG, "/dev/sdc1")}}},
    {"NoLetterLeftMeansNoArrivalAndZIsNeverGiven",
     {"D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
      "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X"},
     {{"add", Volume("/dev/sdb1"), Arrived(VolumeDeviceType, DriveY, "/dev/sdb1")},
      {"add", Volume("/dev/sdc1"), std::nullopt},
      {"remove", Volume("/dev/sdc1"), std::nullopt},
      {"remove", Volume("/dev/sdb1"), Removed(VolumeDeviceType, DriveY, "/dev/sdb1")}}},
    {"CardReaderMediumComesAndGoesOnItsNode",
     {},
     {{"add", Volume("/dev/sdc", ""), std::nullopt},
      {"change", Volume("/dev/sdc"), Arrived(VolumeDeviceType, DriveD, "/dev/sdc")},
      {"change", Volume("/dev/sdc"), Other(VolumeDeviceType, DriveD, "/dev/sdc", 1)},
      {"change", Volume("/dev/sdc", ""), Removed(VolumeDeviceType, DriveD, "/dev/sdc")},
      {"change", Volume("/dev/sdc", ""), std::nullopt},
      {"remove", Volume("/dev/sdc", ""), std::nullopt}}},
    {"RepeatedReportsOfAVolumeGiveOneArrival",
     {},
     {{"add", Volume("/dev/sdb1"), Arrived(VolumeDeviceType, DriveD, "/dev/sdb1")},
      {"add", Volume("/dev/sdb1"), std::nullopt},
      {"change", Volume("/dev/sdb1"), Other(VolumeDeviceType, DriveD, "/dev/sdb1", 1)},
      {"add", Volume("/dev/sdc1"), Arrived(VolumeDeviceType, DriveE, "/dev/sdc1")}}},
    {"UsbDeviceIsKnownByVendorAndProduct",
     {},
     {{"add", UsbDevice(StickPath, "046d", "c52b"),
       Arrived(InterfaceDeviceType, 0x046DC52B, StickPath)},
      {"remove", UsbDevice(StickPath, "", ""), Removed(InterfaceDeviceType, 0x046DC52B, StickPath)},
      {"remove", UsbDevice(StickPath, "", ""), std::nullopt}}},
    {"KnownDevicesReportTheirOtherActions",
     {},
     {{"add", Volume("/dev/sdb1"), Arrived(VolumeDeviceType, DriveD, "/dev/sdb1")},
      {"offline", Volume("/dev/sdb1"), Other(VolumeDeviceType, DriveD, "/dev/sdb1", 4)},
      {"online", Volume("/dev/sdb1"), Other(VolumeDeviceType, DriveD, "/dev/sdb1", 3)},
      {"move", Volume("/dev/sdb1"), std::nullopt},
      {"add", UsbDevice(StickPath, "046d", "c52b"),
       Arrived(InterfaceDeviceType, 0x046DC52B, StickPath)},
      {"bind", UsbDevice(StickPath, "046d", "c52b"),
       Other(InterfaceDeviceType, 0x046DC52B, StickPath, 2)},
      {"change", UsbDevice(StickPath, "046d", "c52b"),
       Other(InterfaceDeviceType, 0x046DC52B, StickPath, 1)},
      {"unbind", UsbDevice(StickPath, "046d", "c52b"), std::nullopt},
      {"bind", UsbDevice(MousePath, "1a2b", "0001"), std::nullopt},
      {"online", Volume("/dev/sdc1"), std::nullopt}}},
    {"VendorWithTheTopBitGivesANegativeIdentifier",
     {},
     {{"add", UsbDevice(StickPath, "8087", "0024"),
       Arrived(InterfaceDeviceType, static_cast<int32_t>(0x80870024u), StickPath)}}},
    {"UsbDeviceThatWasThereBeforeLeavesByItsOwnIds",
     {},
     {{"remove", UsbDevice(MousePath, "1a2b", "0001"),
       Removed(InterfaceDeviceType, 0x1A2B0001, MousePath)}}},
    {"KernelProductStandsInForUdevIds",
     {},
     {{"add",
       {{"SUBSYSTEM", "usb"},
        {"DEVTYPE", "usb_device"},
        {"DEVPATH", StickPath},
        {"PRODUCT", "46d/c52b/1201"}},
       Arrived(InterfaceDeviceType, 0x046DC52B, StickPath)}}},
    {"OtherDevicesAndActionsAreIgnored",
     {},
     {{"add", Volume("/dev/sda2", "other"), std::nullopt},
      {"add", Volume("/dev/sdb", ""), std::nullopt},
      {"add", Volume(""), std::nullopt},
      {"remove", Volume("/dev/sdz1"), std::nullopt},
      {"add",
       {{"SUBSYSTEM", "usb"}, {"DEVTYPE", "usb_interface"}, {"DEVPATH", StickPath + ":1.0"}},
       std::nullopt},
      {"add", {{"SUBSYSTEM", "input"}, {"DEVNAME", "/dev/input/event3"}}, std::nullopt},
      {"add", UsbDevice(StickPath, "zz", "c52b"), std::nullopt},
      {"add", UsbDevice(StickPath, "12345", "c52b"), std::nullopt},
      {"add", UsbDevice(StickPath, "046d", ""), std::nullopt},
      {"bind", UsbDevice(StickPath, "046d", "c52b"), std::nullopt},
      {"move", Volume("/dev/sdb1"), std::nullopt},
      {"add", Volume("/dev/sdb1"), Arrived(VolumeDeviceType, DriveD, "/dev/sdb1")}}},
};

class DeviceMappingTest : public testing::TestWithParam<MappingCase> {
 protected:
  // Gives each case its own environment for the KELO_DRIVE_ settings.
  platform::testing::TestHost host_;
};

TEST_P(DeviceMappingTest, EachReportGivesTheExpectedEvent) {
  // The mappings are in place before the DeviceEvents is made and before any translation.
  for (const std::string& letter : GetParam().mappedDrives)
    host_.SetEnvironment("KELO_DRIVE_" + letter, "/mnt/" + letter);
  // A fresh DeviceEvents for each case, so no letters carry over between cases.
  DeviceEvents devices;
  for (size_t index = 0; index < GetParam().steps.size(); ++index) {
    const Step& step = GetParam().steps[index];
    // Steps are counted from 1 in the failure message.
    EXPECT_EQ(devices.Translate(step.action, step.properties), step.expected)
        << "step " << index + 1 << ": " << step.action;
  }
}

// Each case's name becomes the test name, so names must be plain identifiers, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Reports, DeviceMappingTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return info.param.name; });

// The identifiers are what the AutoStart keys spell: E: is &H10, a USB device &H<vvvvpppp>.
TEST(DeviceIdentifierTest, IdentifiersSpellTheAutoStartKeys) {
  platform::testing::TestHost host;
  // With D mapped, the first volume takes E, bit 4, which is &H10.
  host.SetEnvironment("KELO_DRIVE_D", "/media/cdrom");
  DeviceEvents devices;
  EXPECT_EQ(Forms::Hex(devices.Translate("add", Volume("/dev/sdb1"))->deviceIdentifier), "10");
  // Vendor 0781 and product 5567 give 0x07815567, which Hex prints without the leading zero.
  EXPECT_EQ(
      Forms::Hex(devices.Translate("add", UsbDevice(StickPath, "0781", "5567"))->deviceIdentifier),
      "7815567");
}

TEST(DevicesPresentBeforeTest, VolumesThatWereThereTakeNoLetterUntilTheyComeBack) {
  platform::testing::TestHost host;
  DeviceEvents devices;
  // A noted volume is known but holds no letter, so its change and add below report nothing.
  devices.NotePresent(Volume("/dev/sda1"));
  devices.NotePresent(Volume("/dev/sda2", "other"));

  EXPECT_EQ(devices.Translate("change", Volume("/dev/sda1")), std::nullopt);
  EXPECT_EQ(devices.Translate("add", Volume("/dev/sda1")), std::nullopt);
  // The new volume takes D, the first free letter.
  EXPECT_EQ(devices.Translate("add", Volume("/dev/sdb1")),
            Arrived(VolumeDeviceType, DriveD, "/dev/sdb1"));
  // Its removal reports nothing because it never had a letter. When it comes back it counts as new
  // and takes E, since D is held.
  EXPECT_EQ(devices.Translate("remove", Volume("/dev/sda1")), std::nullopt);
  EXPECT_EQ(devices.Translate("add", Volume("/dev/sda1")),
            Arrived(VolumeDeviceType, DriveE, "/dev/sda1"));
}

}  // namespace
}  // namespace qtdesktop
