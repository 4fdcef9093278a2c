// The module behind the desktop's HTTP (see http_transfer.h): a cpp-httplib client.
#include "engine/http_transfer.h"

#include <algorithm>
#include <ctime>
#include <httplib.h>

namespace engine {
namespace {

class LibraryTransfer final : public HttpTransfer {
public:
  LibraryTransfer(const char* host, int port, long long timeoutUs) : client_(host, port) {
    // The client takes whole seconds and the leftover microseconds apart: 16500000 becomes 16 and
    // 500000.
    const auto seconds = time_t(timeoutUs / 1000000), micros = time_t(timeoutUs % 1000000);
    client_.set_connection_timeout(seconds, micros);
    client_.set_read_timeout(seconds, micros);
    client_.set_write_timeout(seconds, micros);
    client_.set_tcp_nodelay(true);
  }

  HttpResult Get(const std::string& path, size_t bodyCap) override {
    HttpResult r;
    bool capped = false;
    auto res = client_.Get(
        path,
        [&r](const httplib::Response& response) {
          // Kept before any of the body arrives, so a result cut at the cap still carries its
          // status.
          r.status = response.status;
          return true;
        },
        [&](const char* data, size_t length) {
          // Cannot wrap below zero, since the body never grows past bodyCap. With a cap of 65536
          // and 60000 bytes held, room is 5536: a piece of 10000 adds 5536 bytes and ends the
          // transfer, while one of exactly 5536 fits and is not marked as cut.
          const size_t room = bodyCap - r.body.size();
          r.body.append(data, std::min(room, length));
          if (length > room) {
            capped = r.bodyTruncated = true;
            return false; // stop reading: the rest is not wanted
          }
          return true;
        });
    // Returning false above makes the library report a cancelled request; capped keeps that
    // deliberate cut from counting as a network error.
    if (!res && !capped) {
      r.networkError = true;
      r.error = httplib::to_string(res.error());
    }
    return r;
  }

  void Stop() override { client_.stop(); }

private:
  httplib::Client client_;
};

} // namespace
} // namespace engine

// The loader looks this up by the name in HttpTransferEntry.
extern "C" __attribute__((visibility("default"))) engine::HttpTransfer*
hoophop_make_http_transfer(const char* host, int port, long long timeoutUs) {
  return new engine::LibraryTransfer(host, port, timeoutUs);
}
