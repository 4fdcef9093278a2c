#include "app/page_query.h"

#include <algorithm>
#include <array>
#include <set>

namespace app {
namespace {

// Options that take a value; each goes on as one word "--key=value", so a value can never be
// read as an option of its own.
constexpr std::array ValueKeys = {"seed", "size",   "start",        "seconds", "ads",  "network",
                                  "date", "script", "name-service", "replay",  "steps"};
constexpr std::array FlagKeys = {"autoplay", "summary", "fixed", "record"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: '+' is a space, %XX a byte.
bool Decode(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      const int hi = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
      const int lo = hi >= 0 ? HexDigit(text[i + 2]) : -1;
      if (lo < 0) return false;
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

template <size_t N> bool Among(const std::array<const char*, N>& keys, const std::string& key) {
  return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

} // namespace

bool ReadPageQuery(std::string_view query, PageQuery& out, std::string& error) {
  out = PageQuery{};
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  std::set<std::string> seen, ignored;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    std::string key, value;
    const bool hasValue = eq != std::string_view::npos;
    if (!Decode(pair.substr(0, eq), key)) {
      error = "a broken %-escape in the query string";
      return false;
    }
    const bool flag = Among(FlagKeys, key), option = flag || Among(ValueKeys, key);
    if (!option) {
      // never an option, so never a word for the reader: safe to let by, whatever its value
      if (ignored.insert(key).second)
        out.ignoredKeys += (out.ignoredKeys.empty() ? "" : ", ") + key;
      continue;
    }
    if (hasValue && !Decode(pair.substr(eq + 1), value)) {
      error = "a broken %-escape in the query string";
      return false;
    }
    if (!seen.insert(key).second) {
      error = "the query key " + key + " is given twice";
      return false;
    }
    if (!flag && value.empty()) {
      error = "the query key " + key + " needs a value";
      return false;
    }
    if (flag) {
      if (value != "" && value != "1" && value != "true" && value != "0" && value != "false") {
        error = "the query key " + key + " takes 1 or 0, not " + value;
        return false;
      }
      const bool on = value != "0" && value != "false";
      if (key == "fixed")
        out.fixedStep = on;
      else if (key == "record")
        out.record = on;
      else if (on)
        out.args.push_back("--" + key);
    } else {
      if (key == "script") {
        out.hasScript = true;
        out.scriptText = value;
        out.args.push_back(std::string("--script=").append(PageScriptPath));
      } else if (key == "steps") {
        // the page's own: the desktop's headless runs need no speeding up
        const bool digits =
            value.size() <= 2 &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        out.steps = digits ? std::stoi(value) : 0;
        if (out.steps < 1 || out.steps > MaxSteps) {
          error = "the query key steps takes a number from 1 to " + std::to_string(MaxSteps) +
                  ", not " + value;
          return false;
        }
      } else if (key == "replay") {
        out.hasReplay = true;
        out.replayText = value;
        out.args.push_back(std::string("--replay=").append(PageReplayPath));
      } else {
        out.args.push_back("--" + key + "=" + value);
      }
      if (key == "size") out.hasSize = true;
    }
  }
  // Several frames in one animation frame are only the same game when no frame takes its
  // length from the clock.
  if (out.steps > 1 && !out.fixedStep && !out.record && !out.hasReplay) {
    error = "the query key steps needs fixed=1, record=1 or a replay";
    return false;
  }
  return true;
}

} // namespace app
