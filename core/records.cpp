/*
 * Turns the saved records to and from JSON through one table of members per record type, which the
 * strict reader, the salvaging reader and the writer all walk. The strict reader parses the whole
 * text; the salvaging one searches the raw text for each member and keeps whatever reads. Entered
 * text is cleaned with the same UTF-8 decoder that the writer checks with, so cleaned text passes
 * the writer. The rest keeps counters within 32 bits and maintains the '#'-separated list of used
 * balls.
 */
#include "core/records.h"

#include "engine/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

Player::Player(std::string playerName_, int playerIcon_, int playerWhistle_, int playerBallIndex_,
               int playerWins_)
    : playerName(std::move(playerName_)), playerIcon(playerIcon_), playerWhistle(playerWhistle_),
      playerBallIndex(playerBallIndex_), playerWins(playerWins_) {}

// All parameters but one are int, so two swapped arguments still compile; callers must follow the
// declared order.
GameInfoModel::GameInfoModel(int totalScore_, int totalSaveMe_, int totalPrefectShoot_,
                             int totalLoginDay_, int totalPvPWins_, int totalPvPTimes_,
                             int totalPlayTimes_, int totalWhistle_, int totalPvPLose_,
                             std::string totalUseBall_, int totalTrialBall_, int totalClick_,
                             int totalChallenges_, int singleScore_)
    : totalScore(totalScore_), totalSaveMe(totalSaveMe_), totalPrefectShoot(totalPrefectShoot_),
      totalLoginDay(totalLoginDay_), totalPvPWins(totalPvPWins_), totalPvPTimes(totalPvPTimes_),
      totalPlayTimes(totalPlayTimes_), totalWhistle(totalWhistle_), totalPvPLose(totalPvPLose_),
      totalUseBall(std::move(totalUseBall_)), totalTrialBall(totalTrialBall_),
      totalClick(totalClick_), totalChallenges(totalChallenges_), singleScore(singleScore_) {}

BallModel::BallModel(int status_) : status(status_) {}

std::string TrackEventIDName(TrackEventID id) {
  switch (id) {
  case TrackEventID::VideoAd:
    return "VideoAd";
  case TrackEventID::GameMode:
    return "GameMode";
  }
  return std::to_string(int(id));
}

namespace {

// --- UTF-8 ------------------------------------------------------------------------------------

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is not one. The rules
// are those of the JSON reader (no overlong forms, no surrogates, nothing past U+10FFFF), so a
// text that passes here is one the reader accepts.
size_t Utf8Length(std::string_view s, size_t i, uint32_t& codePoint) {
  // Indices past the end read as 0, so a sequence cut off by the end of the text never touches
  // memory beyond the view.
  auto byte = [&](size_t k) { return k < s.size() ? uint8_t(s[k]) : uint8_t(0); };
  auto cont = [&](size_t k, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
    uint8_t b = byte(k);
    return k < s.size() && b >= lo && b <= hi;
  };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  // Lead bytes C0 and C1 are left out because they could only encode values below 0x80, which one
  // byte already holds. Example: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(i + 1)) {
    codePoint = uint32_t(b0 & 0x1F) << 6 | (byte(i + 1) & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // The second byte carries the limits. After E0 it must be at least A0, or the value would be
    // under 0x800 and fit two bytes; after ED it must stop at 9F, since ED A0 would begin the
    // surrogates at U+D800.
    uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    if (!cont(i + 1, lo, hi) || !cont(i + 2)) return 0;
    codePoint =
        uint32_t(b0 & 0x0F) << 12 | uint32_t(byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    // F0 needs a second byte of at least 90 to reach U+10000, and F4 one of at most 8F to stay
    // within U+10FFFF.
    uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (!cont(i + 1, lo, hi) || !cont(i + 2) || !cont(i + 3)) return 0;
    codePoint = uint32_t(b0 & 0x07) << 18 | uint32_t(byte(i + 1) & 0x3F) << 12 |
                uint32_t(byte(i + 2) & 0x3F) << 6 | (byte(i + 3) & 0x3F);
    return 4;
  }
  return 0;
}

// Wider than what the writer refuses: a newline or U+007F can be saved, yet both are dropped from
// entered text.
bool IsControl(uint32_t codePoint) {
  return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
}

// The control characters the record writer has an escape for.
bool HasEscape(char c) { return c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string HexCodePoint(uint32_t codePoint) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(codePoint));
  return buffer;
}

// Why the writer cannot keep this text, or an empty text when it can.
std::string WhyNotWritable(std::string_view text) {
  // Steps by whole sequences, so the position reported is the byte offset where the bad sequence
  // starts, not a character count.
  for (size_t i = 0; i < text.size();) {
    uint32_t codePoint = 0;
    size_t length = Utf8Length(text, i, codePoint);
    if (length == 0) return "invalid UTF-8 at byte " + std::to_string(i);
    if (codePoint < 0x20 && !HasEscape(char(codePoint)))
      return "the control character " + HexCodePoint(codePoint) + " at byte " + std::to_string(i);
    i += length;
  }
  return "";
}

// Expects text that WhyNotWritable has accepted: any other control character would be copied raw,
// which JSON forbids inside a string. Bytes of multi-byte sequences are 0x80 or above, so they
// match no case and pass through unchanged.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
    case '\b':
      out += "\\b";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\r':
      out += "\\r";
      break;
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    default:
      out += c;
    }
  }
}

// --- Record layouts ---------------------------------------------------------------------------

// One member of a record's JSON object: either an integer or a text field. The tables below give
// the members in the order the save file writes them.
template <class R> struct Member {
  // The exact key in existing saves; changing one makes both readers treat the stored value as
  // missing.
  const char* name;
  // Exactly one of the two pointers is set; the readers branch on text and the writer on integer.
  int R::*integer;                      // set for an integer member
  const std::string& (*text)(const R&); // set for a text member
};

// The field is a template argument, so each instantiation is a plain function whose address fits
// in a constant table.
template <class R, std::string R::*Field> const std::string& TextOf(const R& record) {
  return record.*Field;
}

template <class R> constexpr Member<R> Int(const char* name, int R::*field) {
  return {name, field, nullptr};
}
template <class R, std::string R::*Field> constexpr Member<R> Text(const char* name) {
  return {name, nullptr, &TextOf<R, Field>};
}

// The order matters to the writer only; both readers look members up by name.
constexpr std::array<Member<Player>, 5> PlayerMembers{
    Text<Player, &Player::playerName>("playerName"),
    Int("playerIcon", &Player::playerIcon),
    Int("playerWhistle", &Player::playerWhistle),
    Int("playerBallIndex", &Player::playerBallIndex),
    Int("playerWins", &Player::playerWins),
};

// A counter added to GameInfoModel needs a row here too, or it is neither written nor read back.
constexpr std::array<Member<GameInfoModel>, 14> GameInfoMembers{
    Int("totalScore", &GameInfoModel::totalScore),
    Int("totalSaveMe", &GameInfoModel::totalSaveMe),
    Int("totalPrefectShoot", &GameInfoModel::totalPrefectShoot),
    Int("totalLoginDay", &GameInfoModel::totalLoginDay),
    Int("totalPvPWins", &GameInfoModel::totalPvPWins),
    Int("totalPvPTimes", &GameInfoModel::totalPvPTimes),
    Int("totalPlayTimes", &GameInfoModel::totalPlayTimes),
    Int("totalWhistle", &GameInfoModel::totalWhistle),
    Int("totalPvPLose", &GameInfoModel::totalPvPLose),
    Text<GameInfoModel, &GameInfoModel::totalUseBall>("totalUseBall"),
    Int("totalTrialBall", &GameInfoModel::totalTrialBall),
    Int("totalClick", &GameInfoModel::totalClick),
    Int("totalChallenges", &GameInfoModel::totalChallenges),
    Int("singleScore", &GameInfoModel::singleScore),
};

constexpr std::array<Member<BallModel>, 1> BallMembers{Int("status", &BallModel::status)};

// Fills a fresh local record and moves it to out only after every member has passed, so a failure
// half way changes nothing. A missing member therefore takes the record's default, not the value
// out held before.
template <class R, size_t N>
bool Read(std::string_view json, const std::array<Member<R>, N>& members, R& out,
          std::string& error) {
  nlohmann::json doc;
  try {
    // The parser throws on bad syntax and on invalid UTF-8 alike; both become the error text here.
    doc = nlohmann::json::parse(json.begin(), json.end());
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  if (!doc.is_object()) {
    error = std::string("expected a JSON object, found ") + doc.type_name();
    return false;
  }
  R record;
  for (const Member<R>& m : members) {
    auto it = doc.find(m.name);
    if (it == doc.end()) continue;
    if (m.text) {
      // The record is our own non-const local: writing through the accessor is fine.
      std::string& field = const_cast<std::string&>(m.text(record));
      // An absent text was once written as null; it reads as an empty one.
      if (it->is_null()) {
        field.clear();
      } else if (it->is_string()) {
        field = it->template get_ref<const std::string&>();
      } else {
        error = std::string("member ") + m.name + " must be a text, found " + it->type_name();
        return false;
      }
      continue;
    }
    // Numbers with a fraction or an exponent, such as 1.0 or 1e3, parse as floating point and are
    // refused here, as are true and null.
    if (!it->is_number_integer()) {
      error = std::string("member ") + m.name + " must be an integer, found " + it->type_name();
      return false;
    }
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
    // compared in its own type. Read as int64_t, 18446744073709551615 would turn into -1 and seem
    // to fit.
    bool fits = it->is_number_unsigned()
                    ? it->template get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                    : it->template get<int64_t>() >= std::numeric_limits<int>::min() &&
                          it->template get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
      error = std::string("member ") + m.name + " is " + it->dump() + ", outside 32 bits";
      return false;
    }
    record.*m.integer = int(it->template get<int64_t>());
  }
  out = std::move(record);
  return true;
}

template <class R, size_t N>
bool Write(const R& record, const std::array<Member<R>, N>& members, std::string& out,
           std::string& error) {
  // Built in a local and moved out at the end, so a refused text leaves out as it was.
  std::string text = "{";
  for (const Member<R>& m : members) {
    // Anything longer than the opening brace means a member has already been written.
    if (text.size() > 1) text += ',';
    text += '"';
    text += m.name;
    text += "\":";
    if (m.integer) {
      text += std::to_string(record.*m.integer);
      continue;
    }
    const std::string& value = m.text(record);
    std::string why = WhyNotWritable(value);
    if (!why.empty()) {
      error = std::string(m.name) + " holds " + why + ", which would not read back";
      return false;
    }
    text += '"';
    AppendEscaped(text, value);
    text += '"';
  }
  text += '}';
  out = std::move(text);
  return true;
}

// --- Reading a damaged record ---------------------------------------------------------------

// The text value starting at the quote at `at`, escapes decoded; false when it never ends or
// holds an escape that is not JSON's. Raw bytes are kept as they are: the caller cleans them.
bool ReadLooseText(std::string_view json, size_t at, std::string& out) {
  // On failure out holds the part decoded so far, so a caller may use it only after true.
  out.clear();
  for (size_t i = at + 1; i < json.size(); ++i) {
    const char c = json[i];
    // An escaped quote never gets here, because the code below consumes the character after a
    // backslash.
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= json.size()) return false;
    switch (json[i]) {
    case '"':
    case '\\':
    case '/':
      out += json[i];
      break;
    case 'b':
      out += '\b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'u': {
      // i stands on the 'u', so the fourth digit is at i + 4 and must lie inside the text.
      if (i + 4 >= json.size()) return false;
      uint32_t c16 = 0;
      for (int k = 1; k <= 4; ++k) {
        const char h = json[i + size_t(k)];
        const int digit = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
        if (digit < 0) return false;
        // Each digit shifts the value by four bits: 00e9 goes 0, 0, 14, 233.
        c16 = c16 * 16 + uint32_t(digit);
      }
      // Leaves i on the last digit; the loop's own increment steps past it.
      i += 4;
      // A lone half of a surrogate pair becomes U+FFFD; pairs are rare in a name.
      engine::utf8::Append(out, c16 >= 0xD800 && c16 <= 0xDFFF ? 0xFFFD : c16);
      break;
    }
    default:
      return false;
    }
  }
  return false;
}

// The integer starting at `at`: digits (a leading '-' allowed) ending where JSON would end a
// number, within 32 bits.
bool ReadLooseInt(std::string_view json, size_t at, int& out) {
  size_t i = at + (at < json.size() && json[at] == '-');
  const size_t digits = i;
  int64_t value = 0;
  // Stops after 11 digits, one more than a 32-bit value needs, so int64_t cannot overflow. A
  // longer run leaves a digit next, which the check on the ending refuses.
  while (i < json.size() && json[i] >= '0' && json[i] <= '9' && i - digits < 11)
    value = value * 10 + (json[i++] - '0');
  // Past this point there was at least one digit, so at is inside the text and json[at] below is
  // valid.
  if (i == digits) return false;
  if (i < json.size() && std::string_view(",} \t\r\n").find(json[i]) == std::string_view::npos)
    return false; // "1#5": a flipped bit inside the number
  // The sign is applied before the range check, so -2147483648 passes while 2147483648 does not.
  if (json[at] == '-') value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return false;
  out = int(value);
  return true;
}

// Works on the raw text without parsing it, so damage in one member does not stop the others. Each
// member uses the first place where its quoted name occurs; if the value there fails, the field is
// left alone. For a Player, {"playerIcon":2,"playerWins":1#5} sets the icon to 2, leaves the wins
// and returns 1.
template <class R, size_t N>
int Recover(std::string_view json, const std::array<Member<R>, N>& members, R& out) {
  int taken = 0;
  for (const Member<R>& m : members) {
    // With both quotes in the key, a name cannot match as part of a longer one.
    const std::string key = std::string("\"") + m.name + "\"";
    size_t at = json.find(key);
    if (at == std::string_view::npos) continue;
    at += key.size();
    // Only spaces and tabs are stepped over; a line break before the colon or the value makes the
    // member count as unread.
    while (at < json.size() && (json[at] == ' ' || json[at] == '\t'))
      ++at;
    if (at >= json.size() || json[at] != ':') continue;
    ++at;
    while (at < json.size() && (json[at] == ' ' || json[at] == '\t'))
      ++at;
    if (m.text) {
      std::string raw;
      if (at >= json.size() || json[at] != '"' || !ReadLooseText(json, at, raw)) continue;
      // Cleaning replaces the invalid bytes that ReadLooseText let through, so a recovered text
      // can be written again.
      const_cast<std::string&>(m.text(out)) = CleanEnteredText(raw);
    } else {
      int value = 0;
      if (!ReadLooseInt(json, at, value)) continue;
      out.*m.integer = value;
    }
    ++taken;
  }
  return taken;
}

} // namespace

// The public overloads only pair a record type with its table; the templates stay private to this
// source.
int RecoverRecordJson(std::string_view json, Player& out) {
  return Recover(json, PlayerMembers, out);
}
int RecoverRecordJson(std::string_view json, GameInfoModel& out) {
  return Recover(json, GameInfoMembers, out);
}
int RecoverRecordJson(std::string_view json, BallModel& out) {
  return Recover(json, BallMembers, out);
}

bool ReadRecordJson(std::string_view json, Player& out, std::string& error) {
  return Read(json, PlayerMembers, out, error);
}
bool ReadRecordJson(std::string_view json, GameInfoModel& out, std::string& error) {
  return Read(json, GameInfoMembers, out, error);
}
bool ReadRecordJson(std::string_view json, BallModel& out, std::string& error) {
  return Read(json, BallMembers, out, error);
}

bool WriteRecordJson(const Player& record, std::string& out, std::string& error) {
  return Write(record, PlayerMembers, out, error);
}
bool WriteRecordJson(const GameInfoModel& record, std::string& out, std::string& error) {
  return Write(record, GameInfoMembers, out, error);
}
bool WriteRecordJson(const BallModel& record, std::string& out, std::string& error) {
  return Write(record, BallMembers, out, error);
}

std::string CleanEnteredText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t codePoint = 0;
    size_t length = Utf8Length(text, i, codePoint);
    if (length == 0) {
      clean += "\xEF\xBF\xBD"; // U+FFFD for each byte that is not part of a valid sequence
      // Moves one byte, not a whole sequence, so a valid character after a broken one survives: E2
      // 82 41 gives two U+FFFD and then 'A'.
      ++i;
      continue;
    }
    // Dropping control characters before the separator search matters, since a separator with one
    // hidden inside it only becomes visible once that character is gone.
    if (!IsControl(codePoint)) clean.append(text.substr(i, length));
    i += length;
  }
  // Line feeds are gone, so only the inner separator can remain; removing one can join its
  // neighbours into another, hence the look-back.
  static constexpr std::string_view Separator = " _|_ ";
  size_t from = 0;
  while ((from = clean.find(Separator, from)) != std::string::npos) {
    clean.erase(from, Separator.size());
    // Backs up four characters, the furthest left a match spanning the cut could begin. In " _|
    // _|_ _ " the first match is at 3; erasing it leaves " _|_ ", and the search restarts at 0 and
    // removes that too.
    from = from >= Separator.size() - 1 ? from - (Separator.size() - 1) : 0;
  }
  return clean;
}

void SaturatingAdd(int& counter, int amount) {
  int sum = 0;
  // The builtin detects overflow without the undefined behaviour of a plain int addition. A sum
  // can only overflow in the direction of amount, so its sign picks the limit: 2147483640 plus 10
  // stops at 2147483647.
  if (!__builtin_add_overflow(counter, amount, &sum))
    counter = sum;
  else
    counter = amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int CountUsedBalls(std::string_view totalUseBall) {
  // Split at '#' gives one piece more than there are '#'; the leading piece is not a ball.
  return int(std::count(totalUseBall.begin(), totalUseBall.end(), '#'));
}

bool HasUsedBall(std::string_view totalUseBall, int ballIndex) {
  // The temporary string lives until the call returns, so the view into it stays valid throughout.
  return HasUsedBall(totalUseBall, std::string_view(std::to_string(ballIndex)));
}

bool HasUsedBall(std::string_view totalUseBall, std::string_view wanted) {
  // Compares whole pieces instead of searching for the digits, so 3 is not found in "#0#30". The
  // piece before the first '#' is compared too, so an empty wanted text matches an empty list.
  size_t start = 0;
  for (;;) {
    size_t end = totalUseBall.find('#', start);
    std::string_view piece = totalUseBall.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (piece == wanted) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

void AddUsedBall(std::string& totalUseBall, int ballIndex) {
  // Listing each index once is what lets CountUsedBalls take the number of '#' as the number of
  // distinct balls. Adding 3 to "#0" gives "#0#3"; adding 0 changes nothing.
  if (HasUsedBall(totalUseBall, ballIndex)) return;
  totalUseBall += '#';
  totalUseBall += std::to_string(ballIndex);
}
