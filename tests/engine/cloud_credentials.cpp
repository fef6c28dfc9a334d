#include "engine/cloud/credentials.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::cloud::IsPasswordValid;
using engine::cloud::NormalizePlayerName;
using engine::cloud::NormalizeUserName;
using engine::cloud::UserNameKey;

struct PasswordCase {
  const char* password;
  bool isValid;
  const char* why;
};

TEST(CloudCredentials, PasswordRule) {
  const PasswordCase cases[] = {
      {"Ab1!xyz", false, "7 units with all four classes"},
      {"Ab1!xyzw", true, "8 units"},
      {"Ab1!xyzwxyzwxyzwxyzwxyzwxyzwxy", true, "30 units"},
      {"Ab1!xyzwxyzwxyzwxyzwxyzwxyzwxyz", false, "31 units"},
      {"Abcdefgh12", false, "letters and digits only"},
      {"Abc defg1", true, "a space inside is the symbol"},
      {"abc!defg1", false, "no uppercase"},
      {"ABC!DEFG1", false, "no lowercase"},
      {"Abc!defgh", false, "no digit"},
      {"", false, "empty"},
      // U+00C9 and U+00E9 are one UTF-16 unit each: upper and lower outside ASCII count.
      {"\xC3\x89\xC3\xA9" "1!abcd", true, "accented letters"},
      // U+05D0 (Hebrew alef) is a letter with no case: it is no symbol and no letter class.
      {"A1a\xD7\x90\xD7\x90\xD7\x90\xD7\x90\xD7\x90", false, "caseless letters are no symbol"},
      // U+0663 (Arabic-Indic three) is a decimal digit.
      {"Aa!\xD9\xA3xxxx", true, "a non-ASCII decimal digit"},
      // U+1F600 is two UTF-16 units: "Aa1" + emoji + "xx" is 3 + 2 + 2 = 7 units, too short.
      {"Aa1\xF0\x9F\x98\x80xx", false, "a character beyond U+FFFF counts two units"},
      {"Aa1\xF0\x9F\x98\x80xxx", true, "... and is a symbol"},
      // U+1D400 (mathematical bold A) is an uppercase letter, yet its UTF-16 halves are not:
      // it is a symbol, so this password still lacks an uppercase letter.
      {"\xF0\x9D\x90\x80" "a1bcdefg", false, "a letter beyond U+FFFF is a symbol, not an uppercase letter"},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPasswordValid(c.password), c.isValid) << c.why << ": " << c.password;
}

TEST(CloudCredentials, UserNameRule) {
  const struct {
    const char* input;
    std::optional<std::string> kept;
  } cases[] = {
      {"abc", "abc"},
      {"  Mira.Cruz-01@x_y  ", "Mira.Cruz-01@x_y"},
      {"ab", std::nullopt},
      {"  ab  ", std::nullopt},
      {"a2345678901234567890", "a2345678901234567890"},
      {"a23456789012345678901", std::nullopt},
      {"two words", std::nullopt},
      {"name!", std::nullopt},
      {"Jos\xC3\xA9", std::nullopt},
      {"\tabc\n", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeUserName(c.input), c.kept) << "[" << c.input << "]";
  EXPECT_EQ(UserNameKey("Mira.CRUZ"), UserNameKey("mira.cruz"));
}

TEST(CloudCredentials, PlayerNameIsTrimmedAndBounded) {
  EXPECT_EQ(NormalizePlayerName("  Player "), std::optional<std::string>("Player"));
  EXPECT_EQ(NormalizePlayerName("   "), std::nullopt);
  EXPECT_EQ(NormalizePlayerName(std::string(50, 'x')), std::optional<std::string>(std::string(50, 'x')));
  EXPECT_EQ(NormalizePlayerName(std::string(51, 'x')), std::nullopt);
}

}  // namespace
