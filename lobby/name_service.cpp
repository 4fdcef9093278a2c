/*
 * Turns a finished HTTP request into a display name in three steps: NameFrom rejects failed
 * requests, ParseAnswer digs the raw text out of the JSON, and CleanName makes it fit. Each step
 * that finds nothing usable yields nullopt, which the caller must handle.
 */
#include "lobby/name_service.h"

#include "core/records.h"
#include "engine/utf8.h"

#include <nlohmann/json.hpp>

namespace NameService {

std::optional<std::string> ParseAnswer(std::string_view body) {
  // No exceptions: a bad body is an ordinary answer here, not an error.
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const auto data = j.find("data");
  if (data == j.end() || !data->is_object()) return std::nullopt;
  // The empty() test must come before front(), which is undefined on an empty array.
  const auto list = data->find("resultObject");
  if (list == data->end() || !list->is_array() || list->empty()) return std::nullopt;
  const nlohmann::json& first = list->front();
  if (!first.is_object()) return std::nullopt;
  const auto name = first.find("username");
  if (name == first.end() || !name->is_string()) return std::nullopt;
  return name->get<std::string>();
}

std::string CleanName(std::string_view name) {
  // Cleaning runs before the cut, so characters it removes don't use up the 16.
  return engine::utf8::Truncate(CleanEnteredText(name), NameMaxChars);
}

std::optional<std::string> NameFrom(const engine::HttpResult& result) {
  if (result.networkError || result.status != 200 || result.bodyTruncated) return std::nullopt;
  const std::optional<std::string> raw = ParseAnswer(result.body);
  if (!raw) return std::nullopt;
  std::string name = CleanName(*raw);
  if (name.empty()) return std::nullopt;
  return name;
}

} // namespace NameService
