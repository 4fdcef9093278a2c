/*
 * Turns the bytes a client has sent so far into one request head, or reports that more are needed
 * or which HTTP error to answer. No state survives between calls: the caller keeps the buffer,
 * passes it again from its front when it has grown, and drops the consumed bytes after a finished
 * request. The target is cut into path and query only later, as views into the caller's text.
 */
#include "nameserver/request.h"

#include <algorithm>
#include <cctype>

namespace nameserver {
namespace {

bool IsTokenChar(char c) {
  // std::isalnum is undefined for a negative char, hence the unsigned copy.
  const unsigned char u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view s) {
  // all_of is true for an empty range, so emptiness is tested apart; a header line ":x" fails
  // here.
  return !s.empty() && std::all_of(s.begin(), s.end(), IsTokenChar);
}

// Visible ASCII only: a target with spaces, control bytes or anything above 0x7E is refused,
// which also keeps the server's log lines clean.
bool IsTarget(std::string_view s) {
  if (s.empty() || (s[0] != '/' && s != "*")) return false;
  // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (too large).
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The sizes must match first, since std::equal reads b for as long as a lasts.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Whether the comma-separated list holds the token, in any letter case.
bool ListHas(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (EqualsNoCase(Trim(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

ParseResult Refuse(int status) { return {ParseStatus::Refused, 0, status}; }

} // namespace

ParseResult ParseRequest(std::string_view data, const RequestLimits& limits, Request& out) {
  // Both size limits count from here, after the skipped breaks, but the consumed count includes
  // them.
  size_t at = 0;
  // Clients may send a stray line break between keep-alive requests.
  while (at < data.size() && (data[at] == '\r' || data[at] == '\n') && at < 4)
    ++at;
  const size_t lineEnd = data.find('\n', at);
  if (lineEnd == std::string_view::npos)
    return data.size() - at > limits.maxLineBytes ? Refuse(414) : ParseResult{};
  std::string_view line = data.substr(at, lineEnd - at);
  // Repeats the limit for a line that arrived whole; a trailing '\r' still counts.
  if (line.size() > limits.maxLineBytes) return Refuse(414);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

  const size_t sp1 = line.find(' ');
  // A third space stays in the version: "GET /a b HTTP/1.1" yields "b HTTP/1.1" and is refused
  // below.
  const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) return Refuse(400);
  const std::string_view method = line.substr(0, sp1);
  const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = line.substr(sp2 + 1);
  if (!IsToken(method) || !IsTarget(target)) return Refuse(400);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Refuse(400);

  bool keepAlive = version == "HTTP/1.1";
  size_t headers = 0;
  size_t pos = lineEnd + 1;
  for (;;) {
    const size_t end = data.find('\n', pos);
    if (end == std::string_view::npos)
      return data.size() - at > limits.maxHeadBytes ? Refuse(431) : ParseResult{};
    if (end + 1 - at > limits.maxHeadBytes) return Refuse(431);
    std::string_view h = data.substr(pos, end - pos);
    pos = end + 1;
    if (!h.empty() && h.back() == '\r') h.remove_suffix(1);
    if (h.empty()) break; // the end of the head
    // With a limit of 64, the 65th header line is refused.
    if (++headers > limits.maxHeaders) return Refuse(431);
    const size_t colon = h.find(':');
    // No folded lines and no space before the colon: both are ways to smuggle a header.
    if (colon == std::string_view::npos || !IsToken(h.substr(0, colon))) return Refuse(400);
    const std::string_view name = h.substr(0, colon);
    const std::string_view value = Trim(h.substr(colon + 1));
    if (EqualsNoCase(name, "Connection")) {
      if (ListHas(value, "close")) keepAlive = false;
      // Under HTTP/1.1 this cannot undo an earlier close.
      if (ListHas(value, "keep-alive")) keepAlive = keepAlive || version == "HTTP/1.0";
    } else if (EqualsNoCase(name, "Content-Length")) {
      if (value.empty() ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Refuse(400);
      // Looks at digits without converting them, so no length overflows: "000" passes, "10" is
      // refused.
      if (value.find_first_not_of('0') != std::string_view::npos) return Refuse(413);
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      return Refuse(413); // a body of unknown length, and nothing here takes one
    }
  }
  // Written only once the whole head is accepted, and copied because the views point into the
  // caller's buffer.
  out.method = std::string(method);
  out.target = std::string(target);
  out.keepAlive = keepAlive;
  // pos is just past the blank line, where a pipelined request would begin.
  return {ParseStatus::Done, pos, 0};
}

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

// The first match wins and nothing is percent-decoded. For "userCount" in "/x?a=1&userCount=3#t",
// the fragment goes, "a=1" is passed over and "3" is returned. A name without '=' gives the same
// empty result as a missing one.
std::string_view QueryValue(std::string_view target, std::string_view name) {
  const size_t q = target.find('?');
  if (q == std::string_view::npos) return {};
  std::string_view query = target.substr(q + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t eq = pair.find('=');
    if (pair.substr(0, eq) == name)
      return eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

} // namespace nameserver
