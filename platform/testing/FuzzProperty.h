// Support for the fuzz targets' property checks and for replaying their corpora in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The fuzz target linked into the program (one per program).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace platform::testing {

// The bytes with everything but printable ASCII (and the backslash) written as \xHH.
std::string EscapedBytes(std::string_view bytes);

// When `holds` is false: prints the target, the property, the detail and the input being run
// (escaped, so that the case can be replayed) and aborts, which is how a fuzzer learns of it.
void RequireProperty(bool holds, std::string_view target, std::string_view property,
                     std::string_view detail, std::string_view input);

// Runs the bytes of every file in a corpus folder through `run`; returns how many files ran.
int ReplayCorpus(const std::string& folder, const std::function<void(const std::string&)>& run);

// Splits the operations part of an input at its NUL bytes; empty fields are passed over and at
// most `maximum` fields are taken.
std::vector<std::string_view> OperationFields(std::string_view fields, size_t maximum);

// Runs one input through the program's fuzz target.
inline void RunFuzzInput(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// One of the items, chosen by the generator.
template <size_t Count>
const char* Pick(std::mt19937& generator, const char* const (&items)[Count]) {
  return items[std::uniform_int_distribution<size_t>(0, Count - 1)(generator)];
}

}  // namespace platform::testing
