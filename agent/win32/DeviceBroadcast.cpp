/*
 * Turns a device message's event number and its optional DEV_BROADCAST record into a DeviceEvent,
 * then hands that event to the logic. ReadRecord copies the fixed header and accepts the record
 * only when its stated size covers that header. The Record it returns keeps every later read
 * within the stated size. TranslateDeviceChange sends configuration events straight through,
 * describes arrivals and removals by device type in DescribeDevice, and routes every other number
 * to OtherEvent. DeliverDeviceEvent is the second step: it maps each kind of change onto the one
 * DesktopEvents handler for it.
 */
#include "agent/win32/DeviceBroadcast.h"

#include <cstring>

#include "platform/Forms.h"
#include "platform/win32/WindowsApi.h"

#include <dbt.h>

namespace win32desktop {

namespace {

// The record as far as its stated size reaches; empty when it is too short for its own header.
struct Record {
  // Null marks a record that could not be read; size is the record's own stated size, not the size
  // of any structure.
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  int32_t type = 0;

  // Whether the record holds a structure of this size in full.
  bool Holds(size_t structureSize) const { return bytes && size >= structureSize; }
  // Copies sizeof(Structure) bytes, so callers check Holds first; the memcpy makes no alignment
  // demand on the bytes.
  template <typename Structure>
  Structure Read() const {
    Structure structure{};
    std::memcpy(&structure, bytes, sizeof(Structure));
    return structure;
  }
  // A text field from offset up to its NUL or the record's end.
  std::string Text(size_t offset) const {
    // An offset at or past the end gives an empty text; strnlen stops at the record's end, so with
    // size 20 and offset 12 at most 8 characters are read even without a NUL.
    if (!bytes || offset >= size) return {};
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    return std::string(text, strnlen(text, size - offset));
  }
};

Record ReadRecord(const void* header) {
  Record record;
  if (!header) return record;
  // A full header must be readable at the pointer, because these bytes are copied before the
  // stated size is checked.
  DEV_BROADCAST_HDR fixed{};
  std::memcpy(&fixed, header, sizeof(fixed));
  // A stated size below the header's gives an empty record: an arrival or removal then yields
  // nothing, and other events carry type 0.
  if (fixed.dbch_size < sizeof(DEV_BROADCAST_HDR)) return record;
  record.bytes = static_cast<const unsigned char*>(header);
  record.size = fixed.dbch_size;
  record.type = static_cast<int32_t>(fixed.dbch_devicetype);
  return record;
}

// The identifier, name and data of the device the record describes.
void DescribeDevice(const Record& record, DeviceEvent& event) {
  event.deviceType = record.type;
  switch (record.type) {
    case DBT_DEVTYP_VOLUME:
      // Identifier, name and data are only set when the whole volume structure fits; otherwise
      // they keep 0 and empty while the type is still reported.
      if (record.Holds(sizeof(DEV_BROADCAST_VOLUME))) {
        auto volume = record.Read<DEV_BROADCAST_VOLUME>();
        event.deviceIdentifier = static_cast<int32_t>(volume.dbcv_unitmask);
        event.deviceName = DriveLetters(volume.dbcv_unitmask);
        event.deviceData = static_cast<int32_t>(volume.dbcv_flags);
      }
      break;
    case DBT_DEVTYP_PORT:
      // A port record that ends before its name field gives an empty name through Text.
      event.deviceName = record.Text(offsetof(DEV_BROADCAST_PORT_A, dbcp_name));
      break;
    case DBT_DEVTYP_OEM:
      if (record.Holds(sizeof(DEV_BROADCAST_OEM))) {
        auto oem = record.Read<DEV_BROADCAST_OEM>();
        event.deviceIdentifier = static_cast<int32_t>(oem.dbco_identifier);
        event.deviceData = static_cast<int32_t>(oem.dbco_suppfunc);
      }
      break;
    case DBT_DEVTYP_DEVICEINTERFACE:
      event.deviceName = record.Text(offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name));
      break;
    default:
      break;
  }
}

DeviceEvent OtherEvent(uintptr_t number, const Record& record) {
  DeviceEvent event;
  event.change = DeviceChange::Other;
  // The number is cast to 32 bits before hex formatting, so 0x8006 becomes "&H8006".
  event.eventName = "&H" + Forms::Hex(static_cast<int32_t>(number));
  // Without a readable record the type and data stay 0.
  if (!record.bytes) return event;
  event.deviceType = record.type;
  if (record.type == DBT_DEVTYP_VOLUME && record.Holds(sizeof(DEV_BROADCAST_VOLUME)))
    event.deviceData = static_cast<int32_t>(record.Read<DEV_BROADCAST_VOLUME>().dbcv_unitmask);
  return event;
}

}  // namespace

std::optional<DeviceEvent> TranslateDeviceChange(uintptr_t number, const void* header) {
  const Record record = ReadRecord(header);
  DeviceEvent event;
  // Configuration events ignore the record entirely, even when one is present.
  switch (number) {
    case DBT_CONFIGCHANGED:
      event.change = DeviceChange::ConfigurationChanged;
      return event;
    case DBT_CONFIGCHANGECANCELED:
      event.change = DeviceChange::ConfigurationChangeCancelled;
      return event;
    case DBT_DEVICEARRIVAL:
    case DBT_DEVICEREMOVECOMPLETE:
      // Without a readable record no event is returned, so nothing reaches the logic for this
      // message.
      if (!record.bytes) return std::nullopt;
      event.change = number == DBT_DEVICEARRIVAL ? DeviceChange::Arrived : DeviceChange::Removed;
      DescribeDevice(record, event);
      return event;
    default:
      return OtherEvent(number, record);
  }
}

std::string DriveLetters(uint32_t unitMask) {
  std::string letters;
  // Bit n stands for the n-th letter from A, and bits above 25 are ignored; mask 24 sets bits 3
  // and 4 and gives "D: E:".
  for (int drive = 0; drive < 26; ++drive) {
    if (!(unitMask & (1u << drive))) continue;
    if (!letters.empty()) letters += ' ';
    letters += static_cast<char>('A' + drive);
    letters += ':';
  }
  return letters;
}

// The event name is passed on only for the other device event; configuration events pass none of
// the device fields.
void DeliverDeviceEvent(const DeviceEvent& event, Agent::DesktopEvents& events) {
  switch (event.change) {
    case DeviceChange::Arrived:
      events.DeviceArrived(event.deviceType, event.deviceIdentifier, event.deviceName,
                           event.deviceData);
      break;
    case DeviceChange::Removed:
      events.DeviceRemoved(event.deviceType, event.deviceIdentifier, event.deviceName,
                           event.deviceData);
      break;
    case DeviceChange::ConfigurationChanged:
      // The system names neither configuration.
      events.ConfigurationChanged(0, 0);
      break;
    case DeviceChange::ConfigurationChangeCancelled:
      events.ConfigurationChangeCancelled();
      break;
    case DeviceChange::Other:
      events.DeviceOtherEvent(event.deviceType, event.eventName, event.deviceData);
      break;
  }
}

}  // namespace win32desktop
