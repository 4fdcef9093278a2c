// The opponent-name service as the lobby sees it: where it is, what is asked, and how its
// answer becomes a display name.
#pragma once

#include "engine/http.h"

#include <optional>
#include <string>
#include <string_view>

namespace NameService {

/// "HOST:PORT" of the service (plain HTTP); the app's --name-service sets it.
inline std::string address = "127.0.0.1:8090";
inline constexpr const char* RequestPath = "/v1/facebookUsers/selectRandom?userCount=1";
/// Longest display name, in characters: what the editor accepts and what the panels fit.
inline constexpr size_t NameMaxChars = 16;

/// The text at "data" / "resultObject" / first element / "username" of a JSON body; nothing
/// when the body is not JSON or holds no text there.
std::optional<std::string> ParseAnswer(std::string_view body);

/// The display name a finished request gives: its answer's name, cleaned and cut to
/// NameMaxChars; nothing when a built-in name must be used instead (a failure, a status other
/// than 200, a body cut at the cap, no name in it, or nothing left after cleaning).
std::optional<std::string> NameFrom(const engine::HttpResult& result);

/// A name typed or received, made safe to keep: cleaned and cut to NameMaxChars.
std::string CleanName(std::string_view name);

} // namespace NameService
