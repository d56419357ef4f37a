/*
 * Checks that MapKernelRelease turns a kernel release string into Linux facts: a version of major
 * plus a two-digit minor, and the third number as the build. Releases it cannot read give no
 * version. The last test maps the running machine's own release and needs a version from it.
 */
#include "agent/qt/KernelRelease.h"

#include <gtest/gtest.h>

#include "platform/Forms.h"

namespace qtdesktop {
namespace {

struct ReleaseCase {
  const char* release;
  const char* version;  // in the single form the snapshot stores; "" when it cannot tell
  std::optional<int> build;
};

TEST(KernelReleaseTest, MapsReleaseToVersionAndBuild) {
  const ReleaseCase cases[] = {
      {"6.1.0-18-amd64", "6.01", 0},
      {"6.18.44-fc-v1607", "6.18", 44},
      {"2.6.32-754.el6.x86_64", "2.06", 32},
      {"4.9.337", "4.09", 337},
      {"5.15", "5.15", std::nullopt},
      {"6.100.1", "", std::nullopt},  // a minor number that two decimals cannot hold
      {"6", "", std::nullopt},
      {"", "", std::nullopt},
      {"linux", "", std::nullopt},
  };
  for (const ReleaseCase& testCase : cases) {
    SCOPED_TRACE(testCase.release);
    OperatingSystemFacts facts = MapKernelRelease(testCase.release);
    EXPECT_EQ(facts.platform, LinuxPlatformCode);
    // An absent version compares as "", so "6.100.1" fails because 100 does not fit two decimals,
    // and "5.15" gives 5.15 with no build.
    EXPECT_EQ(facts.version ? Forms::SingleText(*facts.version, '.') : "", testCase.version);
    EXPECT_EQ(facts.build, testCase.build);
  }
}

TEST(KernelReleaseTest, RunningKernelHasAVersion) {
  std::string release = CurrentKernelRelease();
  ASSERT_FALSE(release.empty());
  EXPECT_TRUE(MapKernelRelease(release).version.has_value()) << release;
}

}  // namespace
}  // namespace qtdesktop
