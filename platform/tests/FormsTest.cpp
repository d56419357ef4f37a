/*
 * Checks the text, number and time formatting helpers in Forms against fixed tables of inputs and
 * expected outputs. Most tests walk an array of cases and attach the input to each failure, so one
 * broken row is easy to find. Whole numbers are rounded half to even wherever they are produced,
 * and single-precision values print at most seven significant digits. The log stamp's fraction of
 * a second passes through a float, so the time tests rest on the number tests' rounding rules. The
 * locale test changes the decimal separator through a TestHost that lives only for that test.
 */
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/testing/TestHost.h"

namespace {

using platform::LocalTime;

// Only the blank character counts as space here, so a tab stays at either end. A string of blanks,
// like an empty string, trims to empty in all three forms.
TEST(TextForms, TrimRemovesSpacesButKeepsTabs) {
  struct Case {
    std::string_view text, trimmed, start, end;
  };
  const Case cases[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
      {" \t x ", "\t x", "\t x ", " \t x"},
      {"   ", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& item : cases) {
    // SCOPED_TRACE labels all three expectations below with the input, since the expected columns
    // alone would not show which row failed.
    SCOPED_TRACE(std::string(item.text));
    EXPECT_EQ(Forms::Trim(item.text), item.trimmed);
    EXPECT_EQ(Forms::TrimStart(item.text), item.start);
    EXPECT_EQ(Forms::TrimEnd(item.text), item.end);
  }
}

TEST(TextForms, UpperCaseFollowsWindows1252) {
  // ASCII letters are raised, while digits, punctuation and backslashes are left as they are.
  EXPECT_EQ(Forms::UpperCase("Temporary path = c:\\x1"), "TEMPORARY PATH = C:\\X1");
  // e acute, division sign (stays), y diaeresis, s/oe/z with caron, sharp s and micro (stay).
  EXPECT_EQ(Forms::UpperCase("\xE9\xF7\xFF\x9A\x9C\x9E\xDF\xB5\xE0\xFE"),
            "\xC9\xF7\x9F\x8A\x8C\x8E\xDF\xB5\xC0\xDE");
}

// Equality is byte for byte after case folding, so a trailing blank makes two texts differ. An
// empty needle is found at 0, and a needle longer than the text is never found.
TEST(TextForms, ComparisonAndSearchIgnoreCase) {
  struct Case {
    std::string_view first, second;
    bool equal;
  };
  const Case cases[] = {
      {"Temporary Path", "TEMPORARY PATH", true},
      {"caf\xE9", "CAF\xC9", true},
      {"a", "a ", false},
      {"\xF7", "\xD7", false},
      {"", "", true},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(Forms::EqualsIgnoringCase(item.first, item.second), item.equal)
        << item.first << " / " << item.second;
  }
  // "font" matches "Font", which starts at index 3 of "OldFontName".
  EXPECT_EQ(Forms::FindIgnoringCase("OldFontName", "font"), 3u);
  EXPECT_EQ(Forms::FindIgnoringCase("abc", ""), 0u);
  EXPECT_EQ(Forms::FindIgnoringCase("ab", "abc"), std::string_view::npos);
  EXPECT_EQ(Forms::FindIgnoringCase("Serial", "font"), std::string_view::npos);
}

// Reads an optional sign, digits and one decimal point after leading blanks, and stops at the
// first other character. No exponent is read, so "1e5" gives 1. Text with no digits, a lone sign,
// a tab first or a blank between sign and digits gives 0.
TEST(NumberForms, LeadingNumberReadsAsFarAsItGoes) {
  struct Case {
    std::string_view text;
    double value;
  };
  const Case cases[] = {
      {"", 0},   {"abc", 0},       {"  12", 12},     {"  -3.5x", -3.5}, {"+7", 7},     {".5", 0.5},
      {"5.", 5}, {"1,5", 1},       {"\t5", 0},       {" - 3", 0},       {"12 34", 12}, {"1e5", 1},
      {"-", 0},  {" 1000 ", 1000}, {"0.25.5", 0.25}, {"007", 7},        {"-.5", -0.5}, {"Yes", 0},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(Forms::LeadingNumber(item.text), item.value) << "[" << item.text << "]";
  }
}

// 400 nines overflow double to infinity rather than failing, and ToInt32 then reports no value.
TEST(NumberForms, HugeDigitRunsReadAsInfinityAndDoNotFit) {
  std::string digits(400, '9');
  EXPECT_TRUE(std::isinf(Forms::LeadingNumber(digits)));
  EXPECT_FALSE(Forms::ToInt32(Forms::LeadingNumber(digits)).has_value());
}

// Ties go to the even neighbour for both signs: 1.5 and 2.5 both give 2, and -3.5 gives -4. Values
// that are already whole, even huge ones, come back unchanged.
TEST(NumberForms, RoundHalfEvenGoesToTheEvenNeighbour) {
  struct Case {
    double value, rounded;
  };
  const Case cases[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},  {-2.5, -2}, {-3.5, -4},
                        {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {7, 7},     {1e300, 1e300}};
  for (const auto& item : cases) {
    EXPECT_EQ(Forms::RoundHalfEven(item.value), item.rounded) << item.value;
  }
}

// Rounding happens before the range check. So 32767.5 rounds half-even to 32768 and does not fit,
// while -32768.5 rounds to -32768 and fits. NaN and infinity never fit.
TEST(NumberForms, WholeNumbersSayWhenTheyDoNotFit) {
  struct Case16 {
    double value;
    std::optional<int16_t> whole;
  };
  const Case16 cases16[] = {
      {32767, 32767},
      {32767.5, std::nullopt},
      {32766.5, 32766},
      {-32768.5, -32768},
      {-32769, std::nullopt},
      {40000, std::nullopt},
      {std::nan(""), std::nullopt},
      {-3.5, -4},
  };
  for (const auto& item : cases16) EXPECT_EQ(Forms::ToInt16(item.value), item.whole) << item.value;

  struct Case32 {
    double value;
    std::optional<int32_t> whole;
  };
  const Case32 cases32[] = {
      {2147483647.4, 2147483647},
      {2147483647.5, std::nullopt},
      {-2147483648.5, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {40000, 40000},
  };
  for (const auto& item : cases32) EXPECT_EQ(Forms::ToInt32(item.value), item.whole) << item.value;
}

// The whole text must be a number, apart from blanks around it. "&H" reads up to 32 bits of hex as
// two's complement, so "&HFFFFFFFF" is -1 and nine hex digits fail. Decimal text is rounded
// half-even, so "3.5" gives 4. A tab is not trimmed, so "\t5" fails.
TEST(NumberForms, ParseInt32TakesWholeTextsInDecimalOrAmpersandH) {
  struct Case {
    std::string_view text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"16", 16},
      {" &H10 ", 16},
      {"&h1f", 31},
      {"&HFFFFFFFF", -1},
      {"&H80000000", std::numeric_limits<int32_t>::min()},
      {"&H100000000", std::nullopt},
      {"&H", std::nullopt},
      {"&HG", std::nullopt},
      {"&H1 2", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
      {"2.5", 2},
      {"3.5", 4},
      {" -7 ", -7},
      {"3000000000", std::nullopt},
      {"\t5", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(Forms::ParseInt32(item.text), item.value) << "[" << item.text << "]";
  }
}

// Negative values print their two's complement at the width of the argument type: eight digits for
// int32_t and four for int16_t. The overload chosen therefore changes the text.
TEST(NumberForms, HexHasNoLeadingZerosAndTwosComplementForNegatives) {
  struct Case32 {
    int32_t value;
    std::string_view text;
  };
  const Case32 cases32[] = {
      {16, "10"},           {0, "0"},
      {-1, "FFFFFFFF"},     {255, "FF"},
      {0xABCDEF, "ABCDEF"}, {std::numeric_limits<int32_t>::min(), "80000000"}};
  for (const auto& item : cases32) EXPECT_EQ(Forms::Hex(item.value), item.text) << item.value;

  struct Case16 {
    int16_t value;
    std::string_view text;
  };
  const Case16 cases16[] = {{-1, "FFFF"}, {16, "10"}, {0, "0"}, {-32768, "8000"}, {32767, "7FFF"}};
  for (const auto& item : cases16) EXPECT_EQ(Forms::Hex(item.value), item.text) << item.value;
}

TEST(NumberForms, IntegerTextIsPlainDecimal) {
  EXPECT_EQ(Forms::IntegerText(-5), "-5");
  EXPECT_EQ(Forms::IntegerText(12), "12");
  EXPECT_EQ(Forms::IntegerText(0), "0");
  // The int64_t minimum has no positive counterpart, so this case checks that its digits come out
  // whole.
  EXPECT_EQ(Forms::IntegerText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

// Seven significant digits are kept after rounding, so 12345678 becomes 1.234568E+07 while 1234567
// stays plain. Large results switch to a mantissa with trailing zeros dropped and an exponent of
// at least two digits. Small ones do too: 0.0001 stays plain, but 0.00001 and 0.000015 take an
// exponent. Negative zero prints as 0.
TEST(NumberForms, SingleTextHasAtMostSevenSignificantDigits) {
  struct Case {
    float value;
    std::string_view text;
  };
  const Case cases[] = {
      {12345678.0f, "1.234568E+07"},
      {1234567.0f, "1234567"},
      {10000000.0f, "1E+07"},
      {9999999.0f, "9999999"},
      {9999999.5f, "1E+07"},  // the float itself is 10000000
      {0.00001f, "1E-05"},
      {0.000015f, "1.5E-05"},
      {0.0001f, "0.0001"},
      {0.1f, "0.1"},
      {6.1f, "6.1"},
      {15.0f, "15"},
      {1440.0f, "1440"},
      {-2.5f, "-2.5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f / 3, "0.3333333"},
      {2.0f / 3, "0.6666667"},
      {0.55078125f, "0.5507813"},  // an exact tie in the eighth digit goes up
      {-0.55078125f, "-0.5507813"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(Forms::SingleText(item.value, '.'), item.text) << item.value;
  }
}

// The two-argument form takes the separator directly. The one-argument form reads it from the
// current host, and the TestHost here stands in as that host while it is in scope.
TEST(NumberForms, SingleTextUsesTheLocaleSeparator) {
  EXPECT_EQ(Forms::SingleText(2.5f, ','), "2,5");
  EXPECT_EQ(Forms::SingleText(12345678.0f, ','), "1,234568E+07");
  platform::testing::TestHost host;
  host.SetDecimalSeparator(',');
  EXPECT_EQ(Forms::SingleText(0.75f), "0,75");
  host.SetDecimalSeparator('.');
  EXPECT_EQ(Forms::SingleText(0.75f), "0.75");
}

// Doubles keep fifteen significant digits, so 100/255*100 prints as 39.2156862745098. A value that
// is not negative, negative zero included, gets a leading blank where the minus sign would go. The
// fifteen-digit 123456789012345 stays plain, while 1E+15 switches to exponent form.
TEST(NumberForms, SignedTextHasFifteenDigitsAndABlankWhenNotNegative) {
  struct Case {
    double value;
    std::string_view text;
  };
  const Case cases[] = {
      {100.0 / 255 * 100, " 39.2156862745098"},  // a battery reading of 100
      {255.0 / 255 * 100, " 100"},
      {0.0, " 0"},
      {-0.0, " 0"},
      {-2, "-2"},
      {1.0 / 3, " 0.333333333333333"},
      {2.5, " 2.5"},
      {0.1, " 0.1"},
      {123456789012345, " 123456789012345"},
      {1e15, " 1E+15"},
      {1e-5, " 1E-05"},
      {-1.5e100, "-1.5E+100"},
  };
  for (const auto& item : cases) EXPECT_EQ(Forms::SignedText(item.value), item.text) << item.value;
}

// Builds a moment on one fixed day, so only the clock fields and the nanoseconds vary between
// cases.
LocalTime At(int hour, int minute, int second, int64_t nanosecond = 0) {
  return {2003, 8, 15, hour, minute, second, nanosecond};
}

// The stamp is the zero-padded 24-hour time, a blank, then month-day-year, and the nanoseconds are
// dropped.
TEST(TimeForms, TimeDateStampPutsTheTimeFirst) {
  EXPECT_EQ(Forms::TimeDateStamp(At(14, 3, 27, 550'000'000)), "14:03:27 08-15-2003");
  EXPECT_EQ(Forms::TimeDateStamp({1999, 1, 2, 0, 0, 5, 0}), "00:00:05 01-02-1999");
}

// The expected stamps match seconds since midnight held as a float. 14:03:27.55 is 50607.55, whose
// nearest float is 50607.55078125, and seven-digit rounding gives .5507813. One hundred
// nanoseconds after 00:00:01 lands on 1 plus 2^-23, printed as 0.0000001192093. At 999999000 ns
// the float reaches 50608 exactly, so no point is printed.
TEST(TimeForms, LogStampCarriesTheSinglePrecisionFraction) {
  struct Case {
    LocalTime moment;
    std::string_view stamp;
  };
  const Case cases[] = {
      {At(14, 3, 27, 550'000'000), "08-15-2003 14:03:27.5507813"},
      {At(14, 3, 27, 578'125'000), "08-15-2003 14:03:27.578125"},
      {At(14, 3, 27), "08-15-2003 14:03:27"},
      {At(14, 3, 27, 500'000'000), "08-15-2003 14:03:27.5"},
      {At(14, 3, 27, 250'000'000), "08-15-2003 14:03:27.25"},
      // A fraction too small for seven digits in front stays a plain decimal.
      {At(0, 0, 1, 100), "08-15-2003 00:00:01.0000001192093"},
      // Just below a whole second, rounding must not print a whole second.
      {At(0, 0, 0, 999'999'960), "08-15-2003 00:00:00.9999999"},
      // So close to the next second that the single-precision clock stands on it.
      {At(14, 3, 27, 999'999'000), "08-15-2003 14:03:27"},
  };
  for (const auto& item : cases) EXPECT_EQ(Forms::LogStamp(item.moment), item.stamp);
  // SecondFraction gives just the point and the digits that the log stamp appends.
  EXPECT_EQ(Forms::SecondFraction(At(14, 3, 27, 550'000'000)), ".5507813");
}

// The 12-hour clock maps hour 0 to 12 AM and hour 12 to 12 PM. Month, day and hour carry no
// leading zero, while minutes and seconds do.
TEST(TimeForms, GeneralDateTimeIsShortDateAndLongTime) {
  EXPECT_EQ(Forms::GeneralDateTime(At(14, 3, 27)), "8/15/2003 2:03:27 PM");
  EXPECT_EQ(Forms::GeneralDateTime({2004, 1, 2, 0, 5, 9, 0}), "1/2/2004 12:05:09 AM");
  EXPECT_EQ(Forms::GeneralDateTime({2004, 12, 31, 12, 0, 0, 0}), "12/31/2004 12:00:00 PM");
}

}  // namespace
