// Reading a request head: what is served, what waits for more bytes, and what is refused.
#include "nameserver/request.h"

#include <gtest/gtest.h>

namespace {

using nameserver::ParseRequest;
using nameserver::ParseStatus;
using nameserver::Request;
using nameserver::RequestLimits;

// Rows are independent: each is parsed into a fresh Request under the same limits, and EXPECT lets
// later rows run after one fails, with c.what naming the row.
TEST(NameServerRequest, HeadsAreReadOrRefusedByTheirFirstFault) {
  // Small enough for short literals to cross. "GET /" plus 40 letters is 45 bytes, over 32, and is
  // refused with 414 though no line break has arrived. Three headers exceed 2 while that head is
  // 37 bytes, under 64, so the count alone earns the 431.
  const RequestLimits small{.maxLineBytes = 32, .maxHeadBytes = 64, .maxHeaders = 2};
  struct Case {
    const char* what;
    std::string bytes;
    ParseStatus status;
    // The HTTP status to refuse with; 0 when the head is done or still incomplete.
    int errorStatus;
    // Compared for Done rows alone, so the true in the other rows carries no meaning.
    bool keepAlive;
  };
  const Case cases[] = {
      {"a plain GET", "GET /a?b=1 HTTP/1.1\r\nHost: x\r\n\r\n", ParseStatus::Done, 0, true},
      {"bare line feeds", "GET /a HTTP/1.1\nHost: x\n\n", ParseStatus::Done, 0, true},
      {"a stray line break first", "\r\nGET /a HTTP/1.1\r\n\r\n", ParseStatus::Done, 0, true},
      {"HTTP/1.0 closes", "GET /a HTTP/1.0\r\n\r\n", ParseStatus::Done, 0, false},
      {"HTTP/1.0 asking to stay", "GET /a HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n",
       ParseStatus::Done, 0, true},
      {"asked to close", "GET /a HTTP/1.1\r\nConnection: foo, close\r\n\r\n", ParseStatus::Done, 0,
       false},
      {"an empty body", "GET /a HTTP/1.1\r\nContent-Length: 000\r\n\r\n", ParseStatus::Done, 0,
       true},
      {"half a head", "GET /a HTTP/1.1\r\nHost:", ParseStatus::Incomplete, 0, true},
      {"half a line", "GET /a", ParseStatus::Incomplete, 0, true},
      {"a body", "POST /a HTTP/1.1\r\nContent-Length: 1\r\n\r\nx", ParseStatus::Refused, 413, true},
      {"a chunked body", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
       ParseStatus::Refused, 413, true},
      {"a length that is no number", "GET /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n",
       ParseStatus::Refused, 400, true},
      {"a long line", "GET /" + std::string(40, 'a'), ParseStatus::Refused, 414, true},
      {"too many headers", "GET /a HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\n\r\n", ParseStatus::Refused,
       431, true},
      {"a head too long", "GET /a HTTP/1.1\r\nA: " + std::string(60, 'a'), ParseStatus::Refused,
       431, true},
      {"a folded header", "GET /a HTTP/1.1\r\nA: 1\r\n  2\r\n\r\n", ParseStatus::Refused, 400,
       true},
      {"a space before the colon", "GET /a HTTP/1.1\r\nA : 1\r\n\r\n", ParseStatus::Refused, 400,
       true},
      {"a control byte in the target", "GET /a\x01 HTTP/1.1\r\n\r\n", ParseStatus::Refused, 400,
       true},
      {"no version", "GET /a\r\n\r\n", ParseStatus::Refused, 400, true},
      {"HTTP/2 spoken plainly", "PRI * HTTP/2.0\r\n\r\n", ParseStatus::Refused, 400, true},
  };
  for (const Case& c : cases) {
    Request r;
    const auto result = ParseRequest(c.bytes, small, r);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.errorStatus, c.errorStatus) << c.what;
    if (result.status == ParseStatus::Done) {
      EXPECT_EQ(r.keepAlive, c.keepAlive) << c.what;
      // Skipped bytes count too: the row with a stray line break first is 21 bytes long, and its
      // leading two must be included in consumed.
      EXPECT_EQ(result.consumed, c.bytes.size()) << c.what;
    }
  }
}

TEST(NameServerRequest, OneRequestIsTakenFromTheFrontOfPipelinedBytes) {
  const std::string first = "GET /one HTTP/1.1\r\n\r\n",
                    second = "GET /two?userCount=3 HTTP/1.1\r\n";
  Request r;
  // The joined string is a temporary that ends with this statement, so the checks on r below need
  // Request to own its text. The second head lacks its blank line, which must not stop the first
  // from being Done.
  const auto result = ParseRequest(first + second, {}, r);
  ASSERT_EQ(result.status, ParseStatus::Done);
  // 21 bytes, the blank line included, so a caller that drops them finds the second request at the
  // front.
  EXPECT_EQ(result.consumed, first.size());
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/one");
  EXPECT_EQ(nameserver::PathOf("/two?userCount=3"), "/two");
  // The value starts after the whole name and ends before the fragment, giving "3" and not "3#x".
  EXPECT_EQ(nameserver::QueryValue("/two?a=1&userCount=3#x", "userCount"), "3");
  // A longer name that merely begins with the one asked for is no match, and a missing name gives
  // an empty string.
  EXPECT_EQ(nameserver::QueryValue("/two?userCounts=3", "userCount"), "");
}

} // namespace
