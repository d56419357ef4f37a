// Probing serial numbers the way repeated Query calls would, from one read of the databank.
#pragma once

#include <cstdint>
#include <string>

namespace Data::Internal {

// The first number n from `start` up for which Query(name, prefix + n) gives an empty value,
// with every effect those Query calls would have had (their log lines, the read cache's slots,
// the removal of an entry found with an empty value), but the file read once.
int32_t FirstUnsetSerial(const std::string& name, const std::string& prefix, int32_t start);

}  // namespace Data::Internal
