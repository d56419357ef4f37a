// The conversion between the databanks' code page and UTF-8 behind kelo's --utf8 switch.
#include "tools/kelo/CodePage.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  std::string utf8 = Utf8FromCodePage(everyByte);
  EXPECT_EQ(CodePageFromUtf8(utf8), everyByte);
}

TEST(CodePage, CharactersOfTheHighRangeAndRefusals) {
  struct Case {
    std::string codePage;
    std::string utf8;
  };
  for (const Case& each : std::initializer_list<Case>{
           {"\x80", "\xE2\x82\xAC"},  // euro sign
           {"\x9F", "\xC5\xB8"},      // Y with diaeresis
           {"\x81", "\xC2\x81"},      // unassigned: the control character of that number
           {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
       }) {
    EXPECT_EQ(Utf8FromCodePage(each.codePage), each.utf8);
    EXPECT_EQ(CodePageFromUtf8(each.utf8), each.codePage);
  }
  for (const std::string& refused : {
           std::string("\xE6\xBC\xA2"),      // a character without a byte in the code page
           std::string("\xC3"),              // cut short
           std::string("\xC0\xAF"),          // overlong "/"
           std::string("\xED\xA0\x80"),      // a surrogate
           std::string("\xF0\x9F\x98\x80"),  // beyond the basic plane, no byte either
       }) {
    EXPECT_FALSE(CodePageFromUtf8(refused).has_value());
  }
}

}  // namespace
}  // namespace kelo
