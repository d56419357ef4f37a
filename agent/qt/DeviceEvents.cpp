/*
 * Turns udev actions and their property maps into the agent's device events, keeping state between
 * calls. Block devices carrying a file system get a drive letter on arrival, reported as a unit
 * mask, and lose it on removal or when their media go. USB devices are reported by a number
 * joining their vendor and product ids, remembered by device path so that removal and other
 * actions can name them. NotePresent records volumes already present, so their later add or change
 * brings no arrival; other actions of known devices become Other events numbered by action.
 */
#include "agent/qt/DeviceEvents.h"

#include <charconv>

#include "platform/DriveMap.h"
#include "platform/Platform.h"

namespace qtdesktop {

namespace {

std::string Property(const DeviceProperties& properties, std::string_view name) {
  auto found = properties.find(name);
  return found == properties.end() ? std::string() : found->second;
}

bool IsVolume(const DeviceProperties& properties) {
  return Property(properties, "SUBSYSTEM") == "block";
}

bool CarriesFileSystem(const DeviceProperties& properties) {
  return Property(properties, "ID_FS_USAGE") == "filesystem";
}

bool IsUsbDevice(const DeviceProperties& properties) {
  return Property(properties, "SUBSYSTEM") == "usb" &&
         Property(properties, "DEVTYPE") == "usb_device";
}

// A letter that the drive map gives a folder (C:, Z:, KELO_DRIVE_<letter>) is no volume's.
bool MappedByPlatform(char letter) {
  platform::DriveMap* drives = platform::CurrentHost().Drives();
  return drives && drives->Folder(letter);
}

// Bit 0 stands for A, so D gives 1 << 3 = 8 and Z gives 1 << 25.
int32_t UnitMask(char letter) {
  return static_cast<int32_t>(uint32_t{1} << (letter - 'A'));
}

// A 16-bit id in hexadecimal digits, as udev and the kernel write vendor and product ids.
std::optional<uint32_t> HexId(std::string_view text) {
  // More than four digits cannot fit 16 bits, and every character must be a hex digit. So "12g4"
  // and "" both give nothing.
  if (text.empty() || text.size() > 4) return std::nullopt;
  uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// udev's ID_VENDOR_ID and ID_MODEL_ID; without them (no udev rules ran) the kernel's
// PRODUCT=vendor/product/release.
std::optional<int32_t> UsbIdentifier(const DeviceProperties& properties) {
  std::string vendor = Property(properties, "ID_VENDOR_ID");
  std::string product = Property(properties, "ID_MODEL_ID");
  if (vendor.empty() || product.empty()) {
    std::string kernelProduct = Property(properties, "PRODUCT");
    size_t firstSlash = kernelProduct.find('/');
    // With no second slash, npos minus the first slash wraps to a huge length and substr takes the
    // rest of the text. For PRODUCT=1234/abcd/100 the result is 0x1234 << 16 | 0xabcd =
    // 0x1234abcd.
    size_t secondSlash = kernelProduct.find('/', firstSlash + 1);
    if (firstSlash == std::string::npos) return std::nullopt;
    vendor = kernelProduct.substr(0, firstSlash);
    product = kernelProduct.substr(firstSlash + 1, secondSlash - firstSlash - 1);
  }
  std::optional<uint32_t> vendorId = HexId(vendor);
  std::optional<uint32_t> productId = HexId(product);
  if (!vendorId || !productId) return std::nullopt;
  return static_cast<int32_t>(*vendorId << 16 | *productId);
}

}  // namespace

void DeviceEvents::NotePresent(const DeviceProperties& properties) {
  std::string node = Property(properties, "DEVNAME");
  if (IsVolume(properties) && CarriesFileSystem(properties) && !node.empty())
    volumesPresentBefore_.insert(node);
}

std::optional<DeviceEvent> DeviceEvents::Translate(std::string_view action,
                                                   const DeviceProperties& properties) {
  // Block devices are tried first. Anything that is neither a volume nor a USB device gives
  // nothing.
  if (IsVolume(properties)) return TranslateVolume(action, properties);
  if (IsUsbDevice(properties)) return TranslateUsbDevice(action, properties);
  return std::nullopt;
}

// ---- Volumes ----

// A card reader's node stays while media come and go: udev reports that as "change", with or
// without a file system.
std::optional<DeviceEvent> DeviceEvents::TranslateVolume(std::string_view action,
                                                         const DeviceProperties& properties) {
  std::string node = Property(properties, "DEVNAME");
  if (node.empty()) return std::nullopt;
  // Removal clears the noted mark too, so the same node coming back later gets a letter.
  if (action == "remove") {
    volumesPresentBefore_.erase(node);
    return VolumeRemoved(node);
  }
  auto lettered = volumeLetters_.find(node);
  // Other actions of a volume that stays (bind, online, offline) keep its letter.
  if (action != "add" && action != "change")
    return lettered == volumeLetters_.end()
               ? std::nullopt
               : OtherEvent(action, VolumeDeviceType, UnitMask(lettered->second), node);
  // An add or change without a file system means the media went or never had one. The letter, if
  // any, is released and its removal reported.
  if (!CarriesFileSystem(properties)) {
    volumesPresentBefore_.erase(node);
    return VolumeRemoved(node);
  }
  // A lettered volume's change becomes an Other event with data 1. A repeated add for it gives
  // nothing, since OtherEvent has no entry for add.
  if (lettered != volumeLetters_.end())
    return OtherEvent(action, VolumeDeviceType, UnitMask(lettered->second), node);
  // Volumes noted as present get no letter until they are removed or lose their file system.
  if (volumesPresentBefore_.contains(node)) return std::nullopt;
  return VolumeArrived(node);
}

std::optional<DeviceEvent> DeviceEvents::VolumeArrived(const std::string& node) {
  std::optional<char> letter = FreeLetter();
  // With every letter from D to Z mapped or taken, the volume is not reported and stays
  // unlettered, so its later removal is silent too.
  if (!letter) return std::nullopt;
  volumeLetters_[node] = *letter;
  return DeviceEvent{DeviceChange::Arrived, VolumeDeviceType, UnitMask(*letter), node, 0, {}};
}

std::optional<DeviceEvent> DeviceEvents::VolumeRemoved(const std::string& node) {
  auto lettered = volumeLetters_.find(node);
  if (lettered == volumeLetters_.end()) return std::nullopt;
  char letter = lettered->second;
  volumeLetters_.erase(lettered);
  return DeviceEvent{DeviceChange::Removed, VolumeDeviceType, UnitMask(letter), node, 0, {}};
}

std::optional<char> DeviceEvents::FreeLetter() const {
  // Letters A to C are never handed out. The lowest letter that is neither mapped by the platform
  // nor held by a volume wins.
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    if (MappedByPlatform(letter)) continue;
    bool given = false;
    for (const auto& [node, volumeLetter] : volumeLetters_) given = given || volumeLetter == letter;
    if (!given) return letter;
  }
  return std::nullopt;
}

// ---- Other events of known devices ----

std::optional<DeviceEvent> DeviceEvents::OtherEvent(std::string_view action, int32_t deviceType,
                                                    int32_t deviceIdentifier,
                                                    const std::string& name) {
  const std::string_view actions[] = {"change", "bind", "online", "offline"};
  // The event data is the action's position in the list: change 1, bind 2, online 3, offline 4.
  // Any other action gives nothing.
  for (int32_t data = 1; data <= 4; ++data)
    if (action == actions[data - 1])
      return DeviceEvent{DeviceChange::Other, deviceType, deviceIdentifier, name, data,
                         DeviceSpecificEvent};
  return std::nullopt;
}

// ---- USB devices ----

// A device that was there before the agent started is known on removal by the ids udev keeps
// for it.
std::optional<DeviceEvent> DeviceEvents::TranslateUsbDevice(std::string_view action,
                                                            const DeviceProperties& properties) {
  std::string path = Property(properties, "DEVPATH");
  if (path.empty()) return std::nullopt;
  // An add without readable ids is dropped and not remembered, so that device's later actions
  // other than remove are ignored.
  if (action == "add") {
    std::optional<int32_t> identifier = UsbIdentifier(properties);
    if (!identifier) return std::nullopt;
    usbIdentifiers_[path] = *identifier;
    return DeviceEvent{DeviceChange::Arrived, InterfaceDeviceType, *identifier, path, 0, {}};
  }
  if (action != "remove") {
    auto known = usbIdentifiers_.find(path);
    if (known == usbIdentifiers_.end()) return std::nullopt;
    return OtherEvent(action, InterfaceDeviceType, known->second, path);
  }
  std::optional<int32_t> identifier = UsbIdentifier(properties);
  // The remembered id wins over what the removal's own properties give. Without either, nothing is
  // reported.
  if (auto known = usbIdentifiers_.find(path); known != usbIdentifiers_.end()) {
    identifier = known->second;
    usbIdentifiers_.erase(known);
  }
  if (!identifier) return std::nullopt;
  return DeviceEvent{DeviceChange::Removed, InterfaceDeviceType, *identifier, path, 0, {}};
}

}  // namespace qtdesktop
