// The text and number forms that every Kelo module writes and reads: trimming, letter case of
// single-byte (Windows-1252) text, the leading-number reading of databank values, whole-number
// rounding, hexadecimal, single, signed and integer forms, and the stamps of time and date.
// Everything here is pure: no files, no clock (callers pass the moment), no global state, except
// that SingleText without a separator asks the current host for the user's decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace Forms {

// ---- Blanks and letter case ----

// Removes blanks (the space character only; tabs stay) from both ends.
std::string Trim(std::string_view text);
// Removes blanks from the start only.
std::string TrimStart(std::string_view text);
// Removes blanks from the end only.
std::string TrimEnd(std::string_view text);
// Upper-cases one Windows-1252 character: a-z, the accented small letters 0xE0-0xFE (but not the
// division sign 0xF7), and the small s, oe and z with caron and y with diaeresis.
char UpperCase(char character);
// Upper-cases a whole Windows-1252 text.
std::string UpperCase(std::string_view text);
// True when both texts are equal after upper-casing.
bool EqualsIgnoringCase(std::string_view first, std::string_view second);
// Position of the first occurrence of `part` in `text`, ignoring letter case; npos when none.
size_t FindIgnoringCase(std::string_view text, std::string_view part);

// ---- Reading numbers ----

// The number at the start of a text: leading blanks skipped, an optional sign, decimal digits
// with an optional decimal point; reading stops at the first other character; no digits read
// as 0. ("  -3.5x" gives -3.5, "abc" gives 0, ".5" gives 0.5.)
double LeadingNumber(std::string_view text);
// The nearest whole number, halves going to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);
// The value rounded half-even to a whole 16-bit or 32-bit number; nothing when it does not fit
// (or is not a number), so the caller skips the step.
std::optional<int16_t> ToInt16(double value);
std::optional<int32_t> ToInt32(double value);
// A whole text taken as a 32-bit number, the way an event name is: blanks at either end allowed,
// then either "&H" and one to eight hexadecimal digits (taken as 32-bit two's complement, so
// "&HFFFFFFFF" is -1) or a decimal number (optional sign, digits, optional point) rounded
// half-even. Nothing when the text is not such a number or the decimal value does not fit.
std::optional<int32_t> ParseInt32(std::string_view text);

// ---- Writing numbers ----

// Upper-case hexadecimal digits without leading zeros ("0" for zero); a negative number is
// written as its two's complement, eight digits for 32 bits (-1 gives FFFFFFFF) and four for 16
// bits (-1 gives FFFF).
std::string Hex(int32_t value);
std::string Hex(int16_t value);
// Decimal digits with a leading "-" when negative, no blanks: "-5", "12".
std::string IntegerText(int64_t value);
// The single-precision form: the shortest text of at most seven significant digits, no leading
// blank, "0.5" with its leading zero; the exponent form (1.234568E+07, 1E-05) when the decimal
// exponent is 7 or more or below -4. A tie in the eighth digit rounds away from zero.
std::string SingleText(float value, char decimalSeparator);
// The same with the decimal separator of the user's locale (from the current host).
std::string SingleText(float value);
// The signed form: up to fifteen significant digits, "." as the point, one leading blank when
// not negative: 100.0 / 255 * 100 gives " 39.2156862745098", 100 gives " 100", -2 gives "-2".
// The exponent form (" 1E+15") when the decimal exponent is 15 or more or below -4.
std::string SignedText(double value);

// ---- Time and date ----

// Time first: "14:03:27 08-15-2003" (24-hour clock, month-day-year).
std::string TimeDateStamp(const platform::LocalTime& moment);
// The fraction of the current second as log lines write it: the seconds since midnight taken in
// single precision, less their whole part, as at most seven significant digits after a point
// and without the leading zero (".5507813" at 14:03:27.55); empty on a whole second.
std::string SecondFraction(const platform::LocalTime& moment);
// Date first, as every log line begins: "08-15-2003 14:03:27.5507813" (no separator after it).
std::string LogStamp(const platform::LocalTime& moment);
// The general date-time text of file times: short date and long time, "8/15/2003 2:03:27 PM".
std::string GeneralDateTime(const platform::LocalTime& moment);

}  // namespace Forms
