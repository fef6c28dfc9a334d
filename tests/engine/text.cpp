/*
 * Pins down the exact results of the engine::text functions: number layout, rounding, UTF-8 and
 * UTF-16 handling, excerpts, character classes and pattern formatting. The tests share no state;
 * most walk a table of inputs and expected results. The number rules recur in the Format tests
 * through pieces such as {0:N0} and {0:F1}, so a change to rounding or grouping has to satisfy
 * both places. Rounding is not one rule: N0 and F take ties away from zero, RoundHalfToEven and
 * RoundToInt to the even neighbour.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace text = engine::text;

// Groups of three count from the right and the sign is no digit, so -999 gets no comma while -1234
// becomes -1,234. The magnitude of the smallest long long doesn't fit in that type, so it can't
// simply be negated first.
TEST(Text, N0SeparatesThousands) {
  const struct {
    long long value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {-1234, "-1,234"},
      {-999, "-999"},
      {std::numeric_limits<long long>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::N0(c.value), c.expected) << c.value;
}

// Rounding comes before grouping, so 999.5 becomes 1,000 with a comma. 1e20 is too large for a
// 64-bit integer, so a cast to one can't serve, and -0.4 keeps its sign as -0.
TEST(Text, N0OfDoubleRoundsHalfAwayFromZero) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0.5, "1"},        {1.5, "2"},          {2.5, "3"},
      {-2.5, "-3"},      {2.4999, "2"},       {1234567.5, "1,234,568"},
      {999.5, "1,000"},  {1e20, "100,000,000,000,000,000,000"},
      {-0.4, "-0"},      {std::nan(""), "NaN"},
      {-INFINITY, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::N0(c.value), c.expected) << c.value;
}

// The float's stored value decides, not the decimal that was typed: 9.95f lies just below the tie
// and gives 9.9, while 0.05f lies just above it and gives 0.1. 9.96f carries into the whole number
// and gives 10.0.
TEST(Text, F1RoundsTheExactBinaryValue) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {1.15f, "1.1"},   // 1.14999997615814208984375
      {1.25f, "1.3"},   // exact tie, away from zero
      {-1.25f, "-1.3"},
      {1.35f, "1.4"},   // 1.35000002384185791015625
      {0.05f, "0.1"},   // 0.0500000007450580596923828125
      {-0.05f, "-0.1"},
      {0.04f, "0.0"},
      {-0.04f, "-0.0"},
      {0.0f, "0.0"},
      {2.0f, "2.0"},
      {9.95f, "9.9"},   // 9.9499998092651367...
      {9.96f, "10.0"},
      {123456.75f, "123456.8"},
      {16777216.0f, "16777216.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::F1(c.value), c.expected) << c.value;
}

TEST(Text, FKeepsEveryDigitOfTheExactValue) {
  EXPECT_EQ(text::F(0.1, 20), "0.10000000000000000555");
  EXPECT_EQ(text::F(2.675, 2), "2.67");  // 2.67499999999999982236431605997495353221893310546875
  EXPECT_EQ(text::F(0.125, 2), "0.13");
  EXPECT_EQ(text::F(-0.125, 2), "-0.13");
  EXPECT_EQ(text::F(1e22, 0), "10000000000000000000000");
  EXPECT_EQ(text::F(1.5, 0), "2");
  EXPECT_EQ(text::F(5e-324, 2), "0.00");
  // The largest double is about 1.8e308, which takes 309 digits before the point; they are written
  // out without an exponent.
  EXPECT_EQ(text::F(std::numeric_limits<double>::max(), 0).size(), 309u);
  // A negative digit count acts as zero.
  EXPECT_EQ(text::F(3.0, -2), "3");
  EXPECT_EQ(text::F(INFINITY, 2), "Infinity");
}

// Prints the fewest digits that read back as the same value, so 1/3 as a float needs eight. Floats
// change to an exponent between 123456790 and 1e9, doubles between 1e15 and 1e17; on the small
// side 0.0001 stays plain and 0.00001 becomes 1E-05. Exponents carry a sign and at least two
// digits.
TEST(Text, ToStringIsShortestRoundTripInDotNetLayout) {
  const struct {
    float value;
    const char* expected;
  } floats[] = {
      {3.0f, "3"},
      {0.5f, "0.5"},
      {-2.25f, "-2.25"},
      {0.1f, "0.1"},
      {0.1f + 0.2f, "0.3"},
      {1.0f / 3.0f, "0.33333334"},
      {-0.0f, "-0"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {1.5e-7f, "1.5E-07"},
      {123456790.0f, "123456790"},
      {1e9f, "1E+09"},
      {1e20f, "1E+20"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {INFINITY, "Infinity"},
      {std::nanf(""), "NaN"},
  };
  for (const auto& c : floats) EXPECT_EQ(text::ToString(c.value), c.expected) << c.expected;

  const struct {
    double value;
    const char* expected;
  } doubles[] = {
      {0.1 + 0.2, "0.30000000000000004"},
      {1e15, "1000000000000000"},
      {1e17, "1E+17"},
      {1.5e300, "1.5E+300"},
      {-1e-5, "-1E-05"},
      {100.0, "100"},
  };
  for (const auto& c : doubles) EXPECT_EQ(text::ToString(c.value), c.expected) << c.expected;
}

TEST(Text, BoolsAndIntegers) {
  EXPECT_EQ(text::ToString(true), "True");
  EXPECT_EQ(text::ToString(false), "False");
  EXPECT_EQ(text::ToString(-42), "-42");
  EXPECT_EQ(text::ToString(1234567890123LL), "1234567890123");
}

// The values beside 2.5 in the table are its nearest float neighbours and no longer ties. From
// 2^23 upward floats have no fraction: adding 0.5 to 8388609 would give 8388610, so rounding by
// such a shortcut fails that row.
TEST(Text, RoundsHalfToEven) {
  const struct {
    float value;
    float rounded;
  } cases[] = {
      {2.5f, 2.0f},   {3.5f, 4.0f},     {-2.5f, -2.0f},  {-3.5f, -4.0f}, {0.5f, 0.0f},
      {1.5f, 2.0f},   {2.4999998f, 2.0f}, {2.5000002f, 3.0f}, {-0.7f, -1.0f}, {7.0f, 7.0f},
      {8388609.0f, 8388609.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::RoundHalfToEven(c.value), c.rounded) << c.value;
    EXPECT_EQ(text::RoundToInt(c.value), static_cast<int>(c.rounded)) << c.value;
  }
  // -0.0f equals 0.0f in a comparison, so the kept sign needs its own check.
  EXPECT_TRUE(std::signbit(text::RoundHalfToEven(-0.4f)));
}

// Converting a float outside the range of int is undefined in C++, so such values have to be
// clamped, and NaN mapped to 0, before the cast. -2147483648 fits exactly and is returned as
// itself.
TEST(Text, RoundToIntSaturatesInsteadOfOverflowing) {
  EXPECT_EQ(text::RoundToInt(3e9f), std::numeric_limits<int>::max());
  EXPECT_EQ(text::RoundToInt(-3e9f), std::numeric_limits<int>::min());
  EXPECT_EQ(text::RoundToInt(INFINITY), std::numeric_limits<int>::max());
  EXPECT_EQ(text::RoundToInt(std::nanf("")), 0);
  EXPECT_EQ(text::RoundToInt(-2147483648.0f), std::numeric_limits<int>::min());
}

// A code point above U+FFFF counts two units and others one, so x, an emoji and y give 1 + 2 + 1 =
// 4. In these rows each byte of a malformed sequence counts as one U+FFFD: the four bytes past
// U+10FFFF give 4.
TEST(Text, Utf16LengthCountsCodeUnits) {
  const struct {
    std::string utf8;
    int length;
  } cases[] = {
      {"", 0},
      {"Tsinelas", 8},
      {"\xC3\xB1", 1},                  // ñ
      {"a\xC3\xB1o", 3},
      {"\xE2\x82\xAC", 1},              // €
      {"\xF0\x9F\x98\x80", 2},          // astral: a surrogate pair
      {"x\xF0\x9F\x98\x80y", 4},
      {"\x80", 1},                      // stray continuation
      {"\xC3", 1},                      // truncated at the end
      {"\xE2\x82" "A", 3},              // truncated 3-byte sequence: each byte its own U+FFFD
      {"\xC0\xAF", 2},                  // overlong
      {"\xED\xA0\x80", 3},              // an encoded surrogate
      {"\xF4\x90\x80\x80", 4},          // beyond U+10FFFF
      {"\xFF", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(text::Utf16Length(c.utf8), c.length) << c.utf8;
}

TEST(Text, Utf8DecodesAndEncodesBothWays) {
  const std::string mixed = "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80";
  EXPECT_EQ(text::DecodeUtf8(mixed), (std::u32string{U'a', 0xF1, 0x20AC, 0x1F600}));
  EXPECT_EQ(text::EncodeUtf8(text::DecodeUtf8(mixed)), mixed);
  EXPECT_EQ(text::DecodeUtf8("\xE2\x82" "A"), (std::u32string{0xFFFD, 0xFFFD, U'A'}));
  // Surrogates and values past 0x10FFFF are no valid characters, so they encode as U+FFFD, which
  // is EF BF BD.
  EXPECT_EQ(text::EncodeUtf8(char32_t{0xD800}), "\xEF\xBF\xBD");
  EXPECT_EQ(text::EncodeUtf8(char32_t{0x110000}), "\xEF\xBF\xBD");
  EXPECT_EQ(text::EncodeUtf8(char32_t{0x10FFFF}), "\xF4\x8F\xBF\xBF");
  // 0x7FF is the last value that fits in two bytes: its 11 bits split into 5 and 6, giving DF BF.
  EXPECT_EQ(text::EncodeUtf8(char32_t{0x7FF}), "\xDF\xBF");
}

TEST(Text, ExcerptCutsWholeCodePointsAndCleansBadBytes) {
  struct Case {
    std::string in;
    // Counted in code points, not bytes, and the dots come on top: two of three two-byte letters
    // leave four bytes and then the dots. Text of exactly max code points is left uncut.
    size_t max;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"short", 5, "short"},
      {"longer", 5, "longe..."},
      {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9..."},  // two of three code points, never half of one
      {"\xf0\x9f\x98\x80!", 1, "\xf0\x9f\x98\x80..."},
      {"a\xff" "b", 10, "a\xef\xbf\xbd" "b"},          // a stray byte prints as U+FFFD
      {"\xe2\x82", 10, "\xef\xbf\xbd\xef\xbf\xbd"},  // so does each byte of a truncated sequence
      {"", 3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text::Excerpt(c.in, c.max), c.out) << c.in;
  // Quoted cuts at 60 and puts the dots inside the closing quote.
  EXPECT_EQ(text::Quoted(std::string(100, 'q')), "\"" + std::string(60, 'q') + "...\"");
}

TEST(Text, UnicodeClasses) {
  struct Row {
    // Case is separate from being a letter: a CJK ideograph is a letter but neither upper nor
    // lower.
    char32_t c;
    bool letter, digit, space, upper, lower, punct, symbol;
  };
  const Row rows[] = {
      {U'A', true, false, false, true, false, false, false},
      {U'z', true, false, false, false, true, false, false},
      {0xF1, true, false, false, false, true, false, false},    // ñ
      {0x4E2D, true, false, false, false, false, false, false},  // a CJK ideograph
      {U'7', false, true, false, false, false, false, false},
      {0x0663, false, true, false, false, false, false, false},  // Arabic-Indic three
      {0x00BD, false, false, false, false, false, false, false}, // ½ is a number, not a digit
      {U' ', false, false, true, false, false, false, false},
      {U'\t', false, false, true, false, false, false, false},
      {0x00A0, false, false, true, false, false, false, false},
      {0x2028, false, false, true, false, false, false, false},
      {U'!', false, false, false, false, false, true, false},
      {U'-', false, false, false, false, false, true, false},
      {U'(', false, false, false, false, false, true, false},
      {U'+', false, false, false, false, false, false, true},
      {U'$', false, false, false, false, false, false, true},
      {U'^', false, false, false, false, false, false, true},
      {0x1F600, false, false, false, false, false, false, true},
      {0x110000, false, false, false, false, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<unsigned>(r.c));
    EXPECT_EQ(text::IsLetter(r.c), r.letter);
    EXPECT_EQ(text::IsDigit(r.c), r.digit);
    EXPECT_EQ(text::IsLetterOrDigit(r.c), r.letter || r.digit);
    EXPECT_EQ(text::IsWhiteSpace(r.c), r.space);
    EXPECT_EQ(text::IsUpper(r.c), r.upper);
    EXPECT_EQ(text::IsLower(r.c), r.lower);
    EXPECT_EQ(text::IsPunctuation(r.c), r.punct);
    EXPECT_EQ(text::IsSymbol(r.c), r.symbol);
  }
}

TEST(Text, FormatFillsIndexedPieces) {
  std::string name = "Taya";
  EXPECT_EQ(text::Format("State: {0}   Tsinelas: {1}", "Throwing", 3), "State: Throwing   Tsinelas: 3");
  EXPECT_EQ(text::Format("{0}/{1}", 2, size_t{5}), "2/5");
  EXPECT_EQ(text::Format("{1} {0} {1}", name, std::string_view("hi")), "hi Taya hi");
  EXPECT_EQ(text::Format("{0} {1}", 2.5f, 0.1), "2.5 0.1");
  EXPECT_EQ(text::Format("{0}", 0.1f), "0.1");  // not the double 0.100000001490116
  EXPECT_EQ(text::Format("{0}|{1}", true, false), "True|False");
  EXPECT_EQ(text::Format("{0:N0} coins", 1234567), "1,234,567 coins");
  EXPECT_EQ(text::Format("{0:N0}", 1234.5), "1,235");
  EXPECT_EQ(text::Format("{0:F1}s", 1.15f), "1.1s");
  EXPECT_EQ(text::Format("{0:F2}", 1.005), "1.00");  // 1.00499999999999989...
  EXPECT_EQ(text::Format("{0:F1}", 3), "3.0");
  EXPECT_EQ(text::Format("{0:N2}", -1234567.891), "-1,234,567.89");
  EXPECT_EQ(text::Format("{0:n0}|{0:f0}", 2500.5), "2,501|2501");
  EXPECT_EQ(text::Format("{0:N0}", "text"), "text");  // number formats leave strings alone
  // Read from the left: {{ gives {, {0} gives 7, }} gives }, and the last four braces give {}.
  EXPECT_EQ(text::Format("{{{0}}} {{}}", 7), "{7} {}");
  EXPECT_EQ(text::Format("no pieces"), "no pieces");
  // A null C string prints as empty text.
  const char* missing = nullptr;
  EXPECT_EQ(text::Format("[{0}]", missing), "[]");
  EXPECT_EQ(text::Format("{0}", -9223372036854775807LL - 1), "-9223372036854775808");
  // Has to stay unsigned on the way through; read as signed it would be -1.
  EXPECT_EQ(text::Format("{0:N0}", 18446744073709551615ull), "18,446,744,073,709,551,615");
}

// A piece that can't be filled is copied as it stands, without an exception or lost text. The one
// argument is 5, so index 0 alone is valid and {0}{1} gives 5{1}. The very long index must not
// wrap round to a valid one. In {ab{0} the scan starts afresh at the second brace.
TEST(Text, FormatKeepsBadPiecesAsWritten) {
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"{2}", "{2}"},                           // index out of range
      {"a {0", "a {0"},                         // never closed
      {"{", "{"},
      {"x}y", "x}y"},                           // stray closing brace
      {"{x}", "{x}"},
      {"{}", "{}"},
      {"{-1}", "{-1}"},
      {"{0:X}", "{0:X}"},                       // unknown number format
      {"{0:F123}", "{0:F123}"},
      {"{0 }", "{0 }"},
      {"{99999999999999999999999}", "{99999999999999999999999}"},
      {"{ab{0}", "{ab5"},                       // a second opening brace ends the bad piece
      {"{0}{1}", "5{1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::Format(c.pattern, 5), c.expected) << c.pattern;
}
