// Small UTF-8 helpers for text typed by the player: counting, cutting and filtering by whole
// characters (code points), never by bytes.
#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

/// Characters in a valid UTF-8 text.
size_t Count(std::string_view text);
/// The first `maxChars` characters of a valid UTF-8 text.
std::string Truncate(std::string_view text, size_t maxChars);
/// The text without its last character ("" stays "").
std::string DropLast(std::string_view text);
/// The valid characters of the text, without control characters (tabs and line breaks too):
/// what a one-line text field accepts from typing or a paste.
std::string KeepPrintable(std::string_view text);

/// Reads the code point at text[i] and moves i past it; anything malformed (stray continuation
/// bytes, overlong forms, surrogates, beyond U+10FFFF, cut short) reads as U+FFFD, one byte.
char32_t Decode(std::string_view text, size_t& i);
/// Appends a code point (at most U+10FFFF) in UTF-8.
void Append(std::string& out, char32_t cp);

} // namespace engine::utf8
