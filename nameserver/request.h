// Reading one HTTP/1.x request head from the bytes a client has sent so far. Pure: no sockets,
// so the server, its tests and the fuzz harness all read requests the same way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nameserver {

/// How much of a request the server reads before it answers with an error and closes: the
/// server takes no bodies, and nothing it serves needs a long line or many headers.
struct RequestLimits {
  size_t maxLineBytes = 8192;  // the request line (method, target, version)
  size_t maxHeadBytes = 16384; // the whole head, request line and headers together
  size_t maxHeaders = 64;      // header lines
};

struct Request {
  std::string method, target; // target as sent: path and query
  bool keepAlive = true;      // HTTP/1.1 unless "Connection: close"; HTTP/1.0 only when asked
};

enum class ParseStatus {
  Incomplete, // more bytes are needed; nothing is consumed
  Done,       // one request read; `consumed` bytes belong to it
  Refused,    // the request cannot be served: answer `status` and close
};

struct ParseResult {
  ParseStatus status = ParseStatus::Incomplete;
  size_t consumed = 0;
  int errorStatus = 0; // 400, 413 (a body), 414 (the request line), 431 (the headers)
};

/// Reads the request at the front of `data`. Limits are checked on what has arrived, so a
/// client that sends an endless line or endless headers is refused as soon as it passes them.
ParseResult ParseRequest(std::string_view data, const RequestLimits& limits, Request& out);

/// The path of a target, without its query.
std::string_view PathOf(std::string_view target);
/// The value of `name` in the target's query ("userCount" in "/x?userCount=3"), or empty.
std::string_view QueryValue(std::string_view target, std::string_view name);

} // namespace nameserver
