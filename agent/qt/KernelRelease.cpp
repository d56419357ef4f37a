#include "agent/qt/KernelRelease.h"

#include <sys/utsname.h>

#include <charconv>

namespace qtdesktop {

namespace {

// Reads the decimal number at the front of text and moves text past it.
std::optional<int> TakeNumber(std::string_view& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(end - text.data());
  return value;
}

bool TakeDot(std::string_view& text) {
  if (!text.starts_with('.')) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

OperatingSystemFacts MapKernelRelease(std::string_view release) {
  OperatingSystemFacts facts;
  facts.platform = LinuxPlatformCode;
  auto major = TakeNumber(release);
  if (!major || !TakeDot(release)) return facts;
  auto minor = TakeNumber(release);
  // Two decimal places hold the minor number, as in Windows' 5.01.
  if (!minor || *minor > 99) return facts;
  facts.version = static_cast<float>(*major + *minor / 100.0);
  if (TakeDot(release)) facts.build = TakeNumber(release);
  return facts;
}

std::string CurrentKernelRelease() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return names.release;
}

}  // namespace qtdesktop
