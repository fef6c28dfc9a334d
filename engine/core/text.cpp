/*
 * Lays out numbers as text, converts between UTF-8 and code points, sorts code points by Unicode
 * category and expands patterns such as "{0:N1}". Fixed-decimal text is computed exactly with a
 * big integer, while default number text takes its shortest digits from std::to_chars and arranges
 * them here. FormatArgs scans a pattern and hands each closed piece to FormatPiece, which parses
 * the index and number format and lets FormatOne pick one of those layouts. Decoding, excerpts and
 * UTF-16 counting share DecodeOne, so they agree on what a bad byte is. The functions keep no
 * state between calls.
 */
#include "engine/core/text.h"

#include <utf8proc.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace engine::text {

namespace {

// Just enough of an unsigned big integer to expand a double exactly: a double's value
// is an integer times a power of two, so every decimal digit of it is reachable with
// multiplications by ten and shifts.
class BigUnsigned {
 public:
  // Limbs are stored lowest first with no zero limb on top, so zero is the empty vector. IsZero
  // relies on that, and the operations that can empty the top limbs end in Trim.
  explicit BigUnsigned(uint64_t v) {
    while (v != 0) {
      limbs_.push_back(static_cast<uint32_t>(v));
      v >>= 32;
    }
  }

  bool IsZero() const { return limbs_.empty(); }

  void MulSmall(uint32_t m) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs_) {
      // The product of two 32-bit values plus a 32-bit carry still fits in 64 bits, so nothing is
      // lost here.
      uint64_t t = static_cast<uint64_t>(limb) * m + carry;
      limb = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
  }

  void AddOne() {
    for (uint32_t& limb : limbs_) {
      // A limb that wraps to 0 passes the carry to the next one; any other result ends it. If
      // every limb wraps, or the number was zero, a new top limb of 1 is added.
      if (++limb != 0) return;
    }
    limbs_.push_back(1);
  }

  void ShiftLeft(int bits) {
    if (IsZero() || bits <= 0) return;
    const size_t words = static_cast<size_t>(bits / 32);
    const int rest = bits % 32;
    // A zero remainder must skip this loop, because shifting a 32-bit limb by 32 - 0 is undefined.
    if (rest != 0) {
      uint32_t carry = 0;
      for (uint32_t& limb : limbs_) {
        uint32_t next = limb >> (32 - rest);
        limb = (limb << rest) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    // Whole words go in as zero limbs at the low end: a shift by 70 is 6 bits above and 2 limbs
    // here.
    limbs_.insert(limbs_.begin(), words, 0u);
  }

  void ShiftRight(int bits) {
    const size_t words = static_cast<size_t>(bits / 32);
    const int rest = bits % 32;
    // Every set bit would be shifted out, so the result is zero. This also keeps the erase below
    // within the vector.
    if (words >= limbs_.size()) {
      limbs_.clear();
      return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(words));
    if (rest != 0) {
      for (size_t i = 0; i < limbs_.size(); ++i) {
        // Going upwards, limbs_[i + 1] still holds its old value when its low bits are borrowed.
        uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - rest) : 0u;
        limbs_[i] = (limbs_[i] >> rest) | high;
      }
    }
    Trim();
  }

  bool TestBit(int bit) const {
    const size_t word = static_cast<size_t>(bit / 32);
    return word < limbs_.size() && ((limbs_[word] >> (bit % 32)) & 1u) != 0;
  }

  uint32_t DivSmall(uint32_t d) {
    uint64_t rem = 0;
    // Long division from the top limb down. The remainder stays below d, so each quotient digit
    // fits in 32 bits. The number becomes the quotient and the remainder is returned.
    for (size_t i = limbs_.size(); i-- > 0;) {
      uint64_t cur = (rem << 32) | limbs_[i];
      limbs_[i] = static_cast<uint32_t>(cur / d);
      rem = cur % d;
    }
    Trim();
    return static_cast<uint32_t>(rem);
  }

  // Peels off nine decimal digits at a time, lowest first, and reverses them at the end. The
  // number is used up and is zero afterwards.
  std::string ToDecimal() {
    if (IsZero()) return "0";
    std::string out;
    while (!IsZero()) {
      uint32_t chunk = DivSmall(1000000000u);
      for (int i = 0; i < 9; ++i) {
        out.push_back(static_cast<char>('0' + chunk % 10));
        chunk /= 10;
        // Only the topmost chunk may stop early; lower chunks must keep their zeros. 1000000005
        // gives chunk 5, written as "5" and eight zeros, then chunk 1, which stops after one
        // digit.
        if (IsZero() && chunk == 0) break;
      }
    }
    return std::string(out.rbegin(), out.rend());
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<uint32_t> limbs_;
};

const char* NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// The magnitude of a finite double rounded to `decimals` places, exact ties away from
// zero, as digits with the point in place ("0.5", "12", "1.30").
std::string FixedMagnitude(double value, int decimals) {
  // Splits the double into mantissa * 2^exponent with an integer mantissa. Normal numbers have an
  // implied top bit at position 52; a biased exponent of 0 means that bit is absent and the
  // exponent is fixed at -1074. 1075 is the exponent bias 1023 plus the 52 fraction bits.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t mantissa = biased == 0 ? fraction : (fraction | (uint64_t{1} << 52));
  const int exponent = biased == 0 ? -1074 : biased - 1075;

  BigUnsigned n(mantissa);
  // Scaling by ten comes before the shift, so the wanted decimals are already in the whole part
  // when the low bits are dropped. For 1.25 with one decimal, n becomes 12.5 * 2^52; the shift by
  // 52 leaves 12, the highest dropped bit is set, and 13 is laid out as "1.3".
  for (int i = 0; i < decimals; ++i) n.MulSmall(10);
  if (exponent >= 0) {
    n.ShiftLeft(exponent);
  } else {
    // The dropped bits are at least half exactly when the highest of them is set, and
    // then we round up: that is "ties away from zero" on the magnitude.
    const int k = -exponent;
    // Must be read before ShiftRight discards the bit.
    const bool roundUp = n.TestBit(k - 1);
    n.ShiftRight(k);
    if (roundUp) n.AddOne();
  }

  std::string digits = n.ToDecimal();
  if (decimals == 0) return digits;
  const size_t d = static_cast<size_t>(decimals);
  // Pads so that at least one digit stands before the point: "5" with two decimals becomes "005",
  // then "0.05".
  if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
  digits.insert(digits.size() - d, 1, '.');
  return digits;
}

// Puts "," between every three digits of the whole part of an already laid-out number.
std::string GroupThousands(std::string text) {
  size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  size_t end = start;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == start) return text;  // NaN, Infinity
  // Works from the right, so an insertion never moves a position still to be visited: "1234567"
  // becomes "1234,567", then "1,234,567". The strict comparison keeps a comma from landing before
  // the first digit or after the sign.
  for (size_t pos = end; pos > start + 3;) {
    pos -= 3;
    text.insert(pos, 1, ',');
  }
  return text;
}

std::string UnsignedDigits(unsigned long long v) {
  // The largest 64-bit value has 20 digits, so the buffer cannot run out.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Lays out shortest round-trip digits the way .NET Core's default ToString does: the
// "G" layout with the digit budget raised to the type's round-trip digit count.
template <typename T>
std::string Shortest(T value, int roundTripDigits) {
  if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
  const bool negative = std::signbit(value);
  // Zero is answered here, with its sign taken from signbit because -0.0 compares equal to 0.
  if (value == 0) return negative ? "-0" : "0";

  char buf[64];
  // The value stays of type T, so a float gets the shortest digits that identify it as a float:
  // 0.1f gives "1e-01", where widening to double first would give 0.10000000149011612.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view expText = sci.substr(e + 1);
  // std::from_chars does not accept a leading plus sign, which to_chars writes for exponents of
  // zero and up.
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

  const int count = static_cast<int>(digits.size());
  // 123.45 has digits "12345" and exponent 2, so scale is 3 and the point goes after the third
  // digit.
  const int scale = exponent + 1;  // digits before the point
  std::string out = negative ? "-" : "";
  // 1E+09f has scale 10, above the limit of 9, and turns scientific. At the small end 0.0001 has
  // scale -3 and stays positional with three zeros after the point, while 0.00001 has scale -4.
  if (scale > std::max(count, roundTripDigits) || scale < -3) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    std::string expDigits = UnsignedDigits(static_cast<unsigned long long>(exponent < 0 ? -exponent : exponent));
    if (expDigits.size() < 2) out += '0';
    out += expDigits;
  } else if (scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-scale), '0');
    out += digits;
  } else if (scale >= count) {
    out += digits;
    out.append(static_cast<size_t>(scale - count), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(scale));
    out += '.';
    out.append(digits, static_cast<size_t>(scale));
  }
  return out;
}

bool InCategory(char32_t c, std::initializer_list<utf8proc_category_t> categories) {
  const utf8proc_category_t cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  for (auto want : categories)
    if (cat == want) return true;
  return false;
}

// The bounds can be narrowed for the second byte of a sequence, which is where overlong forms,
// surrogates and values past the Unicode range show.
bool IsContinuation(unsigned char b, unsigned char lo = 0x80, unsigned char hi = 0xBF) { return b >= lo && b <= hi; }

// Reads one well-formed sequence at `pos`; returns its length, or 0 if the byte there
// does not begin one.
size_t DecodeOne(std::string_view s, size_t pos, char32_t& out) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const size_t left = s.size() - pos;
  const unsigned char b0 = at(pos);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2. C3 A9 gives
  // (3 << 6) | 0x29 = U+00E9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left < 2 || !IsContinuation(at(pos + 1))) return 0;
    out = static_cast<char32_t>(((b0 & 0x1F) << 6) | (at(pos + 1) & 0x3F));
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // E0 must not be overlong; ED must not reach the surrogates.
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
    // The length test comes first, so short-circuiting keeps the later reads inside the text.
    if (left < 3 || !IsContinuation(at(pos + 1), lo, hi) || !IsContinuation(at(pos + 2))) return 0;
    out = static_cast<char32_t>(((b0 & 0x0F) << 12) | ((at(pos + 1) & 0x3F) << 6) | (at(pos + 2) & 0x3F));
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    // F0 must not be overlong; F4 must not pass U+10FFFF.
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (left < 4 || !IsContinuation(at(pos + 1), lo, hi) || !IsContinuation(at(pos + 2)) ||
        !IsContinuation(at(pos + 3)))
      return 0;
    out = static_cast<char32_t>(((b0 & 0x07) << 18) | ((at(pos + 1) & 0x3F) << 12) | ((at(pos + 2) & 0x3F) << 6) |
                                (at(pos + 3) & 0x3F));
    return 4;
  }
  return 0;
}

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string N0(long long value) {
  // Negating in unsigned arithmetic is defined for the lowest long long too, whose magnitude 2^63
  // does not fit in a long long.
  const unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = UnsignedDigits(magnitude);
  return GroupThousands(value < 0 ? "-" + digits : digits);
}

std::string N0(double value) { return GroupThousands(F(value, 0)); }

std::string F(double value, int decimals) {
  // FixedMagnitude takes finite values only, so the others must leave here.
  if (!std::isfinite(value)) return NonFinite(value);
  decimals = decimals < 0 ? 0 : (decimals > 100 ? 100 : decimals);
  std::string magnitude = FixedMagnitude(std::fabs(value), decimals);
  // The sign comes from the input, not the rounded digits, so -0.04 with one decimal reads "-0.0".
  return std::signbit(value) ? "-" + magnitude : magnitude;
}

// Widening a float to double is exact, so the rounding sees the float's true value.
std::string F1(float value) { return F(static_cast<double>(value), 1); }

std::string ToString(float value) { return Shortest(value, 9); }
std::string ToString(double value) { return Shortest(value, 17); }
std::string ToString(bool value) { return value ? "True" : "False"; }
std::string ToString(int value) { return ToString(static_cast<long long>(value)); }
std::string ToString(long long value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

float RoundHalfToEven(float value) {
  if (!std::isfinite(value)) return value;
  const float down = std::floor(value);
  // In double the difference is exact (a float has 24 significant bits); in float it
  // could round, e.g. -1e-10 minus -1.
  const double rest = static_cast<double>(value) - static_cast<double>(down);
  float result;
  if (rest > 0.5) {
    result = down + 1.0f;
  } else if (rest < 0.5) {
    result = down;
  } else {
    // An exact half goes to whichever neighbour is even. For -2.5, down is -3, fmod gives -1, and
    // the result is -2.
    result = std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
  }
  // Restores the sign of a zero result: -0.3 has down = -1 and would otherwise come out as +0.
  return result == 0.0f ? std::copysign(0.0f, value) : result;
}

int RoundToInt(float value) {
  // Converting NaN or an out-of-range float to int is undefined, so each such case is settled
  // before the cast.
  if (std::isnan(value)) return 0;
  const float r = RoundHalfToEven(value);
  // 2^31 is exact in a float; anything at or past it does not fit.
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  // Strictly less, because -2^31 itself is a valid int.
  if (r < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is an upper bound and the string never
  // regrows.
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t c = 0;
    const size_t n = DecodeOne(utf8, pos, c);
    if (n == 0) {
      out.push_back(kReplacement);
      // Skips one byte only, so a good character after a broken lead survives: E2 41 decodes to
      // U+FFFD and "A".
      ++pos;
    } else {
      out.push_back(c);
      pos += n;
    }
  }
  return out;
}

std::string Excerpt(std::string_view utf8, size_t maxCodePoints) {
  std::string out;
  size_t pos = 0;
  for (size_t count = 0; pos < utf8.size() && count < maxCodePoints; ++count) {
    char32_t c = 0;
    const size_t n = DecodeOne(utf8, pos, c);
    out += EncodeUtf8(n == 0 ? kReplacement : c);
    pos += n == 0 ? 1 : n;
  }
  // Bytes left over mean the limit ended the loop. A text of exactly maxCodePoints gets no dots.
  if (pos < utf8.size()) out += "...";
  return out;
}

std::string Quoted(std::string_view utf8) { return "\"" + Excerpt(utf8) + "\""; }

std::string EncodeUtf8(char32_t c) {
  // Replaced before the length is chosen, so the branches below see only encodable values. U+20AC
  // takes the three-byte branch and becomes E2 82 AC.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) out += EncodeUtf8(c);
  return out;
}

int Utf16Length(std::string_view utf8) {
  long long units = 0;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t c = 0;
    const size_t n = DecodeOne(utf8, pos, c);
    // The test on n matters for clarity of the count: a bad byte is one unit, while a four-byte
    // sequence such as U+1F600 is a surrogate pair and counts two.
    units += (n != 0 && c > 0xFFFF) ? 2 : 1;
    pos += n != 0 ? n : 1;
  }
  // Counted in 64 bits and capped, so a huge text cannot wrap to a negative length.
  return units > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(units);
}

bool IsLetter(char32_t c) {
  return InCategory(c, {UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LL, UTF8PROC_CATEGORY_LT, UTF8PROC_CATEGORY_LM,
                        UTF8PROC_CATEGORY_LO});
}
bool IsDigit(char32_t c) { return InCategory(c, {UTF8PROC_CATEGORY_ND}); }
bool IsLetterOrDigit(char32_t c) { return IsLetter(c) || IsDigit(c); }
bool IsWhiteSpace(char32_t c) {
  // Unicode files these under control characters, so the separator categories below would miss
  // them.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  return InCategory(c, {UTF8PROC_CATEGORY_ZS, UTF8PROC_CATEGORY_ZL, UTF8PROC_CATEGORY_ZP});
}
bool IsUpper(char32_t c) { return InCategory(c, {UTF8PROC_CATEGORY_LU}); }
bool IsLower(char32_t c) { return InCategory(c, {UTF8PROC_CATEGORY_LL}); }
bool IsPunctuation(char32_t c) {
  return InCategory(c, {UTF8PROC_CATEGORY_PC, UTF8PROC_CATEGORY_PD, UTF8PROC_CATEGORY_PS, UTF8PROC_CATEGORY_PE,
                        UTF8PROC_CATEGORY_PI, UTF8PROC_CATEGORY_PF, UTF8PROC_CATEGORY_PO});
}
bool IsSymbol(char32_t c) {
  return InCategory(c, {UTF8PROC_CATEGORY_SM, UTF8PROC_CATEGORY_SC, UTF8PROC_CATEGORY_SK, UTF8PROC_CATEGORY_SO});
}

namespace {

struct NumberFormat {
  // Tells "{0}", which uses the default layout, from a piece with an explicit format.
  bool isPresent = false;
  char letter = 0;  // 'N' or 'F'
  int decimals = 0;
};

bool ParseNumberFormat(std::string_view text, NumberFormat& format) {
  // One letter and at most two digits, which bounds decimals at 99. An empty format, as in "{0:}",
  // is refused.
  if (text.empty() || text.size() > 3) return false;
  const char letter = text[0];
  if (letter != 'N' && letter != 'n' && letter != 'F' && letter != 'f') return false;
  int decimals = 2;
  if (text.size() > 1) {
    decimals = 0;
    for (char c : text.substr(1)) {
      if (c < '0' || c > '9') return false;
      decimals = decimals * 10 + (c - '0');
    }
  }
  // Assigned only once the whole text has parsed; a refused format leaves the caller's struct
  // alone.
  format = {true, letter == 'n' ? 'N' : (letter == 'f' ? 'F' : letter), decimals};
  return true;
}

// The sign travels apart from the magnitude so that the full unsigned range fits. Decimals of an
// integer are plain zeros: 1234567 with N2 gives "1,234,567.00", as grouping stops at the point.
std::string IntegerWithFormat(bool negative, unsigned long long magnitude, const NumberFormat& format) {
  std::string out = (negative ? "-" : "") + UnsignedDigits(magnitude);
  if (format.decimals > 0) {
    out += '.';
    out.append(static_cast<size_t>(format.decimals), '0');
  }
  return format.letter == 'N' ? GroupThousands(out) : out;
}

std::string FormatOne(const FormatArg& arg, const NumberFormat& format) {
  using Kind = FormatArg::Kind;
  switch (arg.kind()) {
    case Kind::Bool: return ToString(arg.AsBool());
    case Kind::String: return std::string(arg.AsString());
    case Kind::Signed: {
      const long long v = arg.AsSigned();
      if (!format.isPresent) return ToString(v);
      const unsigned long long magnitude =
          v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
      return IntegerWithFormat(v < 0, magnitude, format);
    }
    case Kind::Unsigned:
      if (!format.isPresent) return UnsignedDigits(arg.AsUnsigned());
      return IntegerWithFormat(false, arg.AsUnsigned(), format);
    case Kind::Float:
    case Kind::Double: {
      const double v = arg.kind() == Kind::Float ? static_cast<double>(arg.AsFloat()) : arg.AsDouble();
      // A float must reach the float overload, or the digits of its widened value would show.
      if (!format.isPresent) return arg.kind() == Kind::Float ? ToString(arg.AsFloat()) : ToString(v);
      std::string fixed = F(v, format.decimals);
      return format.letter == 'N' ? GroupThousands(fixed) : fixed;
    }
  }
  return {};
}

// Formats the inside of one "{...}" piece, or says it cannot.
bool FormatPiece(std::string_view inside, std::span<const FormatArg> args, std::string& out) {
  size_t i = 0;
  size_t index = 0;
  while (i < inside.size() && inside[i] >= '0' && inside[i] <= '9') {
    index = index * 10 + static_cast<size_t>(inside[i] - '0');
    // An index equal to args.size() passes here because more digits may follow; the check after
    // the loop rejects it.
    if (index > args.size()) return false;  // also stops overflow on long digit runs
    ++i;
  }
  if (i == 0 || index >= args.size()) return false;
  NumberFormat format;
  if (i < inside.size()) {
    if (inside[i] != ':' || !ParseNumberFormat(inside.substr(i + 1), format)) return false;
  }
  // `out` is touched only on success, which lets FormatArgs append the original text after a
  // failure.
  out += FormatOne(args[index], format);
  return true;
}

}  // namespace

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '}') {
      // "}}" is one brace; a stray one stays as it is.
      out += '}';
      i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    // Doubled braces are taken before any piece is looked for, so "{{0}}" yields the text "{0}"
    // and no argument is used.
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    size_t j = i + 1;
    while (j < pattern.size() && pattern[j] != '}' && pattern[j] != '{') ++j;
    if (j == pattern.size() || pattern[j] == '{') {
      // Never closed before the next opening: keep it as written and go on from there.
      out.append(pattern.substr(i, j - i));
      // Resumes at the second brace, so in "{a {0}" the "{a " is copied and "{0}" is still
      // formatted.
      i = j;
      continue;
    }
    if (!FormatPiece(pattern.substr(i + 1, j - i - 1), args, out)) out.append(pattern.substr(i, j - i + 1));
    i = j + 1;
  }
  return out;
}

}  // namespace engine::text
