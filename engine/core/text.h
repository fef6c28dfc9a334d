#pragma once
// Number and string text as the game shows it. The layouts follow .NET's invariant
// culture, which is how the game's labels were designed to read:
//   N0          thousands separated by ",", no decimals: "1,234,567", "-42"
//   F(d)        exactly d decimals, rounded from the number's exact binary value with
//               exact ties away from zero: 1.15f is 1.14999997... so F1 gives "1.1";
//               1.25f is exact so F1 gives "1.3"
//   ToString    the shortest digits that read back to the same number, laid out like
//               .NET Core: "3", "0.5", "-2.25", "1E+20", "1E-05" (see ToString below)
// A negative number that rounds to zero keeps its sign ("-0.0", "-0"), as .NET Core's
// formatting does. Not-a-number and infinities read "NaN", "Infinity", "-Infinity".
// None of this goes through the C library's rounding or locale.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::text {

std::string N0(long long value);
// Rounds half away from zero.
std::string N0(double value);

// `decimals` below zero counts as zero; above 100 as 100.
std::string F(double value, int decimals);
std::string F1(float value);

// Shortest round-trip digits. With e the decimal exponent (d.ddd x 10^e) and n the digit
// count, the text is positional while -5 < e < max(n, R), R being the round-trip digit
// count (9 for float, 17 for double), and scientific otherwise with an exponent of at
// least two digits: 0.0001 -> "0.0001", 1E-05 -> "1E-05", 123456790f -> "123456790",
// 1E+09f -> "1E+09", 1E+16 -> "10000000000000000", 1E+17 -> "1E+17". Negative zero
// reads "-0".
std::string ToString(float value);
std::string ToString(double value);
std::string ToString(bool value);  // "True" / "False"
std::string ToString(int value);
std::string ToString(long long value);

// Halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
float RoundHalfToEven(float value);
// Half to even, then saturated to int's range; NaN gives 0.
int RoundToInt(float value);

// Decoding takes each byte that does not begin a well-formed sequence (stray continuation,
// truncated or overlong sequence, surrogate, beyond U+10FFFF) as one U+FFFD and goes on
// from the next byte.
std::u32string DecodeUtf8(std::string_view utf8);
// Code points that cannot be encoded (surrogates, beyond U+10FFFF) become U+FFFD.
std::string EncodeUtf8(char32_t codePoint);
std::string EncodeUtf8(std::u32string_view codePoints);
// The length of the text in UTF-16 code units (what a .NET string's Length says): one per
// code point, two beyond U+FFFF; bad bytes count as their U+FFFD each.
int Utf16Length(std::string_view utf8);
// At most `maxCodePoints` code points of the text, followed by "..." when it was longer, with
// bad bytes as U+FFFD: outside text quoted in a message stays short and prints cleanly.
std::string Excerpt(std::string_view utf8, size_t maxCodePoints = 60);
// The excerpt in double quotes, the way messages quote a name or value they were given.
std::string Quoted(std::string_view utf8);

// Unicode general categories, as .NET's char classes use them.
bool IsLetter(char32_t c);         // Lu Ll Lt Lm Lo
bool IsDigit(char32_t c);          // Nd
bool IsLetterOrDigit(char32_t c);
bool IsWhiteSpace(char32_t c);     // Zs Zl Zp, U+0009..U+000D, U+0085
bool IsUpper(char32_t c);          // Lu
bool IsLower(char32_t c);          // Ll
bool IsPunctuation(char32_t c);    // Pc Pd Ps Pe Pi Pf Po
bool IsSymbol(char32_t c);         // Sm Sc Sk So

// One argument of Format. Holds a view of string arguments: build it only inside a
// Format call.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Float, Double, Bool, String };

  template <typename T>
  FormatArg(const T& value) {  // NOLINT: implicit so Format can take plain values
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
      kind_ = Kind::Bool;
      boolean_ = value;
    } else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, char8_t> || std::is_same_v<U, char16_t> ||
                         std::is_same_v<U, char32_t> || std::is_same_v<U, wchar_t>) {
      static_assert(!sizeof(U), "pass characters to Format as strings");
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
      kind_ = Kind::Signed;
      signed_ = static_cast<long long>(value);
    } else if constexpr (std::is_integral_v<U>) {
      kind_ = Kind::Unsigned;
      unsigned_ = static_cast<unsigned long long>(value);
    } else if constexpr (std::is_same_v<U, float>) {
      kind_ = Kind::Float;
      float_ = value;
    } else if constexpr (std::is_same_v<U, double>) {
      kind_ = Kind::Double;
      double_ = value;
    } else if constexpr (std::is_same_v<std::decay_t<U>, const char*> || std::is_same_v<std::decay_t<U>, char*>) {
      kind_ = Kind::String;
      const char* p = value;
      string_ = p != nullptr ? std::string_view(p) : std::string_view();
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
      kind_ = Kind::String;
      string_ = std::string_view(value);
    } else {
      static_assert(!sizeof(U), "Format takes numbers, bools and strings");
    }
  }

  Kind kind() const { return kind_; }
  long long AsSigned() const { return signed_; }
  unsigned long long AsUnsigned() const { return unsigned_; }
  float AsFloat() const { return float_; }
  double AsDouble() const { return double_; }
  bool AsBool() const { return boolean_; }
  std::string_view AsString() const { return string_; }

 private:
  Kind kind_ = Kind::Signed;
  long long signed_ = 0;
  unsigned long long unsigned_ = 0;
  float float_ = 0.0f;
  double double_ = 0.0;
  bool boolean_ = false;
  std::string_view string_;
};

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

// Composite formatting: "{0}/{1}", "{0:N0}", "{1:F1}"; "{{" and "}}" stand for braces.
// Number formats after ":" are N or F with 0..99 decimals (N and F alone mean two), either
// case; they apply to numbers and are ignored for bools and strings. Defaults: floats shortest round-trip,
// bools "True"/"False". A piece that cannot be formatted (index out of range, unclosed
// or stray brace, unknown number format) is kept as written.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgs(pattern, list);
}

}  // namespace engine::text
