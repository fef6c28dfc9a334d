#pragma once
// The rules for what a player may choose: user names, passwords and display names. The
// sign-in screens apply the password rule before they ask, and every backend applies all of
// them again, since a client's check is only a courtesy.

#include <optional>
#include <string>
#include <string_view>

namespace engine::cloud {

// 8 to 30 UTF-16 code units holding at least one uppercase letter, one lowercase letter, one
// decimal digit and one symbol. Each character counts for the first class it fits; a symbol
// is anything that is neither a letter nor a decimal digit (so a space inside is a symbol,
// and a letter that has no case counts for nothing). Characters beyond U+FFFF are two UTF-16
// units that are neither letters nor digits, so they count as symbols.
bool IsPasswordValid(std::string_view password);

inline constexpr int kUserNameMinLength = 3;
inline constexpr int kUserNameMaxLength = 20;
// The user name as the service keeps it: white space trimmed off both ends, then 3 to 20
// characters of ASCII letters, digits and ".-@_". Nullopt when it breaks the rule.
std::optional<std::string> NormalizeUserName(std::string_view userName);
// The key that makes user names unique ignoring case.
std::string UserNameKey(std::string_view normalizedUserName);

inline constexpr int kPlayerNameMaxLength = 50;
// A display name trimmed of white space at both ends; nullopt when that leaves nothing or
// more than 50 UTF-16 code units.
std::optional<std::string> NormalizePlayerName(std::string_view name);

// White space (Unicode's, as the text module classes it) removed from both ends.
std::string TrimWhiteSpace(std::string_view text);

}  // namespace engine::cloud
