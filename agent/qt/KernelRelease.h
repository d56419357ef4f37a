// The operating-system platform, version and build of a Linux machine, taken from the kernel
// release ("6.1.0-18-amd64"). The agent stores them in the forms Windows uses for its own:
// platform code 4 (0 to 3 are Windows' Win32s, 9x, NT and CE), version = major + minor / 100 as
// Windows writes 5.01 for 5.1 (kernel 6.18 gives 6.18, kernel 2.6 gives 2.06), and build = the
// third number of the release (6.18.44 gives 44).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qtdesktop {

struct OperatingSystemFacts {
  int platform = 4;
  std::optional<float> version;  // empty when the release does not start with major.minor
  std::optional<int> build;      // empty when the release has no third number
};

// The code stored under "OS Platform" for Linux.
inline constexpr int LinuxPlatformCode = 4;

// Maps a kernel release text to the facts above.
OperatingSystemFacts MapKernelRelease(std::string_view release);

// The release of the running kernel (uname); empty when it cannot be read.
std::string CurrentKernelRelease();

}  // namespace qtdesktop
