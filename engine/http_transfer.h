// The desktop's HTTP transfer, kept in a module of its own (libhoophop_http.so) that the first
// request loads. Debian builds the HTTP library with TLS, so loading it starts OpenSSL, which
// holds about 4 MB from then on; the game speaks only plain HTTP, and most runs never ask the
// name service at all, so they never pay for it.
//
// The module and the game are built together by the same compiler, so C++ types cross between
// them; the module uses nothing of the game's, only the HTTP library and the standard one.
#pragma once

#include "engine/http.h"

#include <cstddef>
#include <string>

namespace engine {

class HttpTransfer {
public:
  virtual ~HttpTransfer() = default;
  /// One GET of `path` on a new connection: the status and at most `bodyCap` bytes of the body
  /// (more is cut there and the transfer stopped). A failure sets networkError, with the
  /// library's own words in error.
  virtual HttpResult Get(const std::string& path, size_t bodyCap) = 0;
  /// Ends a Get running on another thread; it then fails.
  virtual void Stop() = 0;
};

/// What the module exports: a transfer to host:port, every time-out of the library at `timeoutUs`.
using MakeHttpTransfer = HttpTransfer* (*)(const char* host, int port, long long timeoutUs);
inline constexpr const char* HttpTransferEntry = "hoophop_make_http_transfer";
inline constexpr const char* HttpModuleName = "libhoophop_http.so";

} // namespace engine
