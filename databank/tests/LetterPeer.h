// A writer of another Kelo program that follows the shared databank protocol to the letter: no
// claim and no lock for appends and in-place writes, and a rewrite that moves the databank to
// its swap name and builds it anew from there. Tests run it beside the store's own writers.
#pragma once

#include <string>

namespace LetterPeer {

// Set(databank path, key, value) by that protocol; an empty value removes the key. `swapPath`
// is the swap name the protocol derives for the databank.
void Set(const std::string& path, const std::string& swapPath, const std::string& key,
         const std::string& value);

}  // namespace LetterPeer
