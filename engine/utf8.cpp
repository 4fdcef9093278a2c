/*
 * Handles UTF-8 by code points at two levels of trust in its input. Count, Truncate and DropLast
 * look only at which bytes are continuations, so they need valid text; KeepPrintable and Decode
 * check each sequence through SequenceAt and take arbitrary bytes. Text from outside therefore
 * goes through KeepPrintable before it is counted or cut.
 */
#include "engine/utf8.h"

namespace engine::utf8 {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence at text[i] (overlong forms, surrogates and values past
// U+10FFFF are not), or 0.
size_t SequenceAt(std::string_view text, size_t i, char32_t& cp) {
  const auto c0 = static_cast<unsigned char>(text[i]);
  size_t n = c0 < 0x80           ? 1
             : (c0 >> 5) == 0x6  ? 2
             : (c0 >> 4) == 0xE  ? 3
             : (c0 >> 3) == 0x1E ? 4
                                 : 0;
  // Refuses a stray continuation byte or a sequence cut short, before the loop could read past the
  // end.
  if (n == 0 || i + n > text.size()) return 0;
  cp = n == 1 ? c0 : n == 2 ? (c0 & 0x1F) : n == 3 ? (c0 & 0x0F) : (c0 & 0x07);
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(c)) return 0;
    // Each continuation adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  // The minimum for each length rejects overlong forms: C0 80 decodes to 0, below 0x80.
  if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

} // namespace

size_t Count(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    n += !IsContinuation(c);
  return n;
}

std::string Truncate(std::string_view text, size_t maxChars) {
  size_t i = 0, chars = 0;
  while (i < text.size()) {
    // Stops at the lead byte after the last kept character, so that one keeps its continuation
    // bytes.
    if (!IsContinuation(static_cast<unsigned char>(text[i])) && chars++ == maxChars) break;
    ++i;
  }
  return std::string(text.substr(0, i));
}

std::string DropLast(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end - 1])))
    --end;
  // The loop stopped just after the lead byte, so one more goes; empty text stays empty.
  return std::string(text.substr(0, end > 0 ? end - 1 : 0));
}

std::string KeepPrintable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t n = SequenceAt(text, i, cp);
    if (n == 0) {
      ++i; // a stray byte is dropped, not guessed at
      continue;
    }
    // Drops the control ranges below 0x20 and 0x7F to 0x9F, copying the rest byte for byte.
    if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

char32_t Decode(std::string_view text, size_t& i) {
  char32_t cp = 0;
  const size_t n = SequenceAt(text, i, cp);
  if (n == 0) {
    // Stepping one byte on failure keeps a decoding loop moving. The caller ensures i is below
    // text.size().
    ++i;
    return 0xFFFD;
  }
  i += n;
  return cp;
}

// The lead byte marks the length and the rest carry six bits each: 0x20AC becomes E2 82 AC.
void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

} // namespace engine::utf8
