// A memo of one mapping: its last input and the result it gave, so that a repeated input is
// answered without mapping it again.
#pragma once

#include <string>

namespace platform {

struct LastPair {
  bool held = false;  // no pair until the first Remember
  std::string input;
  std::string result;

  // The remembered result when `text` equals the last input exactly (letter case and blanks
  // count); nullptr otherwise.
  const std::string* Find(const std::string& text) const {
    return held && text == input ? &result : nullptr;
  }
  void Remember(const std::string& text, const std::string& mapped) {
    held = true;
    input = text;
    result = mapped;
  }
};

}  // namespace platform
