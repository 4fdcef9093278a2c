// Feeds arbitrary bytes to the name server as what a client sent: the request reader must stay
// within its limits, agree with itself when the bytes arrive in two parts, and every request
// it reads must get a well-formed answer.
#include "nameserver/name_server.h"
#include "nameserver/request.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static nameserver::NameServer server({}, 1);
  const nameserver::RequestLimits limits{
      .maxLineBytes = 256, .maxHeadBytes = 1024, .maxHeaders = 8};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nameserver::Request whole;
  const auto r = nameserver::ParseRequest(bytes, limits, whole);
  if (r.consumed > size) std::abort();
  if (r.status == nameserver::ParseStatus::Done) {
    if (r.consumed == 0 || r.consumed > limits.maxHeadBytes + 4) std::abort();
    bool close = false;
    const std::string answer = server.Answer(whole, close);
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.find("\r\n\r\n") == std::string::npos)
      std::abort();
  }
  if (r.status == nameserver::ParseStatus::Refused && r.errorStatus == 0) std::abort();
  // The first part alone either waits for more or already decides the same way.
  const size_t cut = size / 2;
  nameserver::Request part;
  const auto p = nameserver::ParseRequest(bytes.substr(0, cut), limits, part);
  if (p.status == nameserver::ParseStatus::Done &&
      (r.status != p.status || r.consumed != p.consumed || part.target != whole.target))
    std::abort();
  if (p.status == nameserver::ParseStatus::Refused && r.status != p.status) std::abort();
  return 0;
}
