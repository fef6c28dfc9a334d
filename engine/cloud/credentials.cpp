/*
 * Checks and normalises what players type, working on decoded code points where Unicode matters
 * and on bytes where only ASCII is allowed.
 */
#include "engine/cloud/credentials.h"

#include "engine/core/text.h"

namespace engine::cloud {

bool IsPasswordValid(std::string_view password) {
  const int length = text::Utf16Length(password);
  // Length alone is not enough: "Passw0rd" has 8 units but no symbol and is refused, while
  // "Passw0rd!" passes.
  if (length < 8 || length > 30) return false;
  bool hasUpper = false, hasLower = false, hasDigit = false, hasSymbol = false;
  for (char32_t c : text::DecodeUtf8(password)) {
    if (c > 0xFFFF) {
      hasSymbol = true;  // a surrogate pair: neither half is a letter or a digit
    } else if (text::IsUpper(c)) {
      hasUpper = true;
    } else if (text::IsLower(c)) {
      hasLower = true;
    } else if (text::IsDigit(c)) {
      hasDigit = true;
    } else if (!text::IsLetter(c)) {
      hasSymbol = true;
    }
  }
  return hasUpper && hasLower && hasDigit && hasSymbol;
}

std::string TrimWhiteSpace(std::string_view input) {
  const std::u32string points = text::DecodeUtf8(input);
  size_t begin = 0, end = points.size();
  while (begin < end && text::IsWhiteSpace(points[begin])) ++begin;
  while (end > begin && text::IsWhiteSpace(points[end - 1])) --end;
  // For input that is all white space begin has reached end, so the result is empty.
  return text::EncodeUtf8(std::u32string_view(points).substr(begin, end - begin));
}

std::optional<std::string> NormalizeUserName(std::string_view userName) {
  std::string name = TrimWhiteSpace(userName);
  // This counts bytes, which equal characters for any name that also passes the ASCII loop below.
  if (name.size() < static_cast<size_t>(kUserNameMinLength) || name.size() > static_cast<size_t>(kUserNameMaxLength))
    return std::nullopt;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '@' || c == '_';
    if (!ok) return std::nullopt;
  }
  return name;
}

// Folds ASCII letters only, which suffices for names from NormalizeUserName: "Ann.B" and "ann.b"
// share the key "ann.b".
std::string UserNameKey(std::string_view normalizedUserName) {
  std::string key(normalizedUserName);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::optional<std::string> NormalizePlayerName(std::string_view name) {
  std::string trimmed = TrimWhiteSpace(name);
  // Measured after trimming, so outer spaces do not count towards the limit.
  const int length = text::Utf16Length(trimmed);
  if (length == 0 || length > kPlayerNameMaxLength) return std::nullopt;
  return trimmed;
}

}  // namespace engine::cloud
