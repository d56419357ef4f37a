// Support for the fuzz targets' property checks and for replaying their corpora in tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::testing {

// The bytes with everything but printable ASCII (and the backslash) written as \xHH.
std::string EscapedBytes(std::string_view bytes);

// When `holds` is false: prints the target, the property, the detail and the input being run
// (escaped, so that the case can be replayed) and aborts, which is how a fuzzer learns of it.
void RequireProperty(bool holds, std::string_view target, std::string_view property,
                     std::string_view detail, std::string_view input);

// Runs the bytes of every file in a corpus folder through `run`; returns how many files ran.
int ReplayCorpus(const std::string& folder, const std::function<void(const std::string&)>& run);

}  // namespace platform::testing
