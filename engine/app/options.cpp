/*
 * Turns the argument list into options in one pass from left to right, stopping at the first
 * argument it cannot use. Number texts go through two small helpers that accept a text only as a
 * whole. Values are written into the result as they are read, so a failed result may carry partly
 * filled options next to its error.
 */
#include "engine/app/options.h"

#include <charconv>
#include <cstdio>

namespace engine {

namespace {
// from_chars skips no leading spaces, and the test against end refuses leftover text: "12" passes,
// while "12a", " 12" and an empty text fail. A number too large for T fails through ec.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first 'x', so "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
// is no number. The width may already be overwritten when the height fails.
bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0;
}
}  // namespace

std::string AppUsage() {
  return "usage: dravolen [options]\n"
         "  --scene NAME          start on this scene (default: the project's first scene)\n"
         "  --assets DIR          read assets from DIR\n"
         "  --data-dir DIR        keep saved progress in DIR (default: $XDG_DATA_HOME/dravolen)\n"
         "  --window WxH          window size in pixels (default 540x960)\n"
         "  --fullscreen          start fullscreen\n"
         "  --headless            run without a window or sound device\n"
         "  --frames N            stop after N frames\n"
         "  --screenshot FILE     write a PNG of the frame at --at SECONDS of game time, then exit\n"
         "  --at SECONDS          when to take the screenshot (default 0)\n"
         "  --seed N              seed the random generator\n"
         "  --help                show this text\n";
}

ParseResult ParseAppOptions(const std::vector<std::string>& args) {
  ParseResult r;
  AppOptions& o = r.options;
  auto fail = [&](std::string why) {
    r.ok = false;
    r.error = std::move(why);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop's own index on, so the value is not read again as an option. It takes the
    // next argument whatever it looks like: "--scene --headless" asks for a scene called
    // "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // The pass goes on after this, so a bad argument later still fails the parse.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
    } else if (a == "--assets") {
      if (!value(o.assetsDir) || o.assetsDir.empty()) return fail("--assets needs a folder");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--window") {
      if (!value(v) || !ParseSize(v, o.windowWidth, o.windowHeight)) return fail("--window needs WIDTHxHEIGHT");
    } else if (a == "--frames") {
      // Zero is accepted; negatives are refused, so the -1 for an unlimited run comes only from
      // leaving the option out.
      if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) return fail("--frames needs a whole number");
    } else if (a == "--screenshot") {
      if (!value(o.screenshotPath) || o.screenshotPath.empty()) return fail("--screenshot needs a file name");
    } else if (a == "--at") {
      if (!value(v) || !ParseNumber(v, o.screenshotAt) || o.screenshotAt < 0) return fail("--at needs seconds");
    } else if (a == "--seed") {
      // Parsed as unsigned, so "-1" is refused. The optional is set only after success and stays
      // empty otherwise.
      unsigned long long s = 0;
      if (!value(v) || !ParseNumber(v, s)) return fail("--seed needs a whole number");
      o.seed = s;
    } else {
      return fail("unknown option: " + a);
    }
  }
  return r;
}

}  // namespace engine
