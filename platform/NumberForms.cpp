// Reading and writing numbers in the forms the Kelo files use.
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Forms.h"
#include "platform/FormsInternal.h"

namespace Forms {
namespace {

bool IsDigit(char character) {
  return character >= '0' && character <= '9';
}

// The digits of a number in decimal text: optional sign, digits, optional point and digits.
// Returns how many characters it took (0 when no digit was read) and the value read.
size_t ReadDecimal(std::string_view text, double& value) {
  size_t position = 0;
  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }
  size_t numberStart = position;
  size_t digitCount = 0;
  while (position < text.size() && IsDigit(text[position])) ++position, ++digitCount;
  if (position < text.size() && text[position] == '.') {
    ++position;
    while (position < text.size() && IsDigit(text[position])) ++position, ++digitCount;
  }
  if (digitCount == 0) {
    value = 0;
    return 0;
  }
  std::string_view number = text.substr(numberStart, position - numberStart);
  double magnitude = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), magnitude,
                                std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    // Too many digits before the point for a double; tiny values cannot occur without an exponent.
    magnitude = std::numeric_limits<double>::infinity();
  }
  value = negative ? -magnitude : magnitude;
  return position;
}

template <typename Integer>
std::optional<Integer> ToWhole(double value) {
  if (std::isnan(value)) return std::nullopt;
  double rounded = RoundHalfEven(value);
  if (rounded < static_cast<double>(std::numeric_limits<Integer>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Integer>::max())) {
    return std::nullopt;
  }
  return static_cast<Integer>(rounded);
}

int HexDigitValue(char character) {
  if (IsDigit(character)) return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  return -1;
}

std::optional<int32_t> ParseHex(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char character : digits) {
    int digit = HexDigitValue(character);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<int32_t>(value);
}

std::string HexDigits(uint32_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return text;
}

// The significant digits of a number (no trailing zeros; "0" for zero) and the decimal exponent
// of the first: value = d.ddd × 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Rounds the exact decimal expansion of a finite value to at most `precision` significant
// digits, a tie going away from zero.
Decimal RoundToSignificant(double magnitude, int precision) {
  // 800 digits hold the exact expansion of every double, denormals included.
  char buffer[900];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 800);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  size_t exponentMark = text.find('e');
  Decimal decimal;
  for (char character : text.substr(0, exponentMark)) {
    if (IsDigit(character)) decimal.digits += character;
  }
  std::string_view exponentText = text.substr(exponentMark + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), decimal.exponent);

  auto count = static_cast<size_t>(precision);
  if (decimal.digits.size() > count) {
    bool roundUp = decimal.digits[count] >= '5';
    decimal.digits.resize(count);
    if (roundUp) {
      size_t index = count;
      while (index > 0 && decimal.digits[index - 1] == '9') decimal.digits[--index] = '0';
      if (index == 0) {
        decimal.digits.insert(decimal.digits.begin(), '1');
        decimal.digits.pop_back();
        ++decimal.exponent;
      } else {
        ++decimal.digits[index - 1];
      }
    }
  }
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  if (decimal.digits == "0") decimal.exponent = 0;
  return decimal;
}

std::string ExponentForm(const Decimal& decimal, char separator) {
  // Built by appending only: GCC 12 at -O3 reports a false -Wrestrict on "literal" + string.
  std::string text(1, decimal.digits[0]);
  if (decimal.digits.size() > 1) {
    text += separator;
    text.append(decimal.digits, 1);
  }
  text += decimal.exponent < 0 ? "E-" : "E+";
  int magnitude = std::abs(decimal.exponent);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

std::string FixedForm(const Decimal& decimal, char separator) {
  const std::string& digits = decimal.digits;
  if (decimal.exponent < 0) {
    std::string text = "0";
    text += separator;
    text.append(static_cast<size_t>(-decimal.exponent - 1), '0');
    text += digits;
    return text;
  }
  auto wholeCount = static_cast<size_t>(decimal.exponent) + 1;
  if (digits.size() <= wholeCount) return digits + std::string(wholeCount - digits.size(), '0');
  return digits.substr(0, wholeCount) + separator + digits.substr(wholeCount);
}

// The general form of a number: fixed while the exponent lies in [-4, precision), otherwise
// the exponent form.
std::string GeneralForm(double value, int precision, char separator) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  Decimal decimal = RoundToSignificant(std::fabs(value), precision);
  bool negative = value < 0 && decimal.digits != "0";
  bool exponentForm = decimal.exponent < -4 || decimal.exponent >= precision;
  std::string text =
      exponentForm ? ExponentForm(decimal, separator) : FixedForm(decimal, separator);
  return negative ? "-" + text : text;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  double value = 0;
  ReadDecimal(text.substr(first), value);
  return value;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double lower = std::floor(value);
  double difference = value - lower;
  if (difference < 0.5) return lower;
  if (difference > 0.5) return lower + 1;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

std::optional<int16_t> ToInt16(double value) {
  return ToWhole<int16_t>(value);
}

std::optional<int32_t> ToInt32(double value) {
  return ToWhole<int32_t>(value);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  std::string trimmed = Trim(text);
  std::string_view number = trimmed;
  if (number.size() >= 2 && number[0] == '&' && (number[1] == 'H' || number[1] == 'h')) {
    return ParseHex(number.substr(2));
  }
  double value = 0;
  size_t used = ReadDecimal(number, value);
  if (used == 0 || used != number.size()) return std::nullopt;
  return ToInt32(value);
}

std::string Hex(int32_t value) {
  return HexDigits(static_cast<uint32_t>(value));
}

std::string Hex(int16_t value) {
  return HexDigits(static_cast<uint16_t>(value));
}

std::string IntegerText(int64_t value) {
  return std::to_string(value);
}

std::string SingleText(float value, char decimalSeparator) {
  return GeneralForm(static_cast<double>(value), 7, decimalSeparator);
}

std::string SingleText(float value) {
  return SingleText(value, platform::CurrentHost().DecimalSeparator());
}

std::string SignedText(double value) {
  std::string text = GeneralForm(value, 15, '.');
  return text.front() == '-' ? text : " " + text;
}

namespace internal {

std::string FractionDigits(float fraction) {
  Decimal decimal = RoundToSignificant(static_cast<double>(fraction), 7);
  // A fraction just below 1 must not round up to a whole second.
  if (decimal.exponent >= 0) return ".9999999";
  std::string text = ".";
  text.append(static_cast<size_t>(-decimal.exponent - 1), '0');
  text += decimal.digits;
  return text;
}

}  // namespace internal

}  // namespace Forms
