#include "engine/preferences.h"

#include "engine/log.h"
#include "engine/storage.h"

#include <charconv>
#include <map>

namespace engine {
namespace {

// One "key=value" line per entry; the value in decimal. Sorted, so the file reads the same
// after every save.
struct Prefs {
  bool loaded = false;
  bool writeBlocked = false; // the file exists but could not be read: never written over
  bool hasDamage = false;    // lines the load skipped: the file is kept aside before a write
  bool pending = false;      // the last save failed
  SaveRetry retry;
  std::string path;
  std::map<std::string, int> values;
};

Prefs& State() {
  static Prefs prefs;
  return prefs;
}

bool ValidKey(const std::string& key) {
  return !key.empty() && key.find_first_of("=\n\r") == std::string::npos;
}

bool ParseInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

Prefs& Loaded() {
  Prefs& p = State();
  if (p.loaded) return p;
  p.loaded = true;
  p.path = Storage::DataDir() + "/prefs.txt";
  std::string text, why;
  if (!Storage::FileExists(p.path)) return p;
  if (!Storage::ReadWholeFile(p.path, text, &why)) {
    p.writeBlocked = true;
    Storage::ReportSaveProblem();
    Debug::LogError("PlayerPrefs: cannot read " + p.path + " (" + why +
                    "); it is left as it is and the high score is not saved this run");
    return p;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    size_t eq = line.find('=');
    int value = 0;
    if (eq == 0 || eq == std::string_view::npos || !ParseInt(line.substr(eq + 1), value)) {
      Debug::LogWarning("PlayerPrefs: skipping an unreadable line of " + p.path + ": " +
                        std::string(line));
      p.hasDamage = true;
      continue;
    }
    // The first of a doubled key wins; the other is kept aside with the damaged lines.
    if (!p.values.emplace(std::string(line.substr(0, eq)), value).second) p.hasDamage = true;
  }
  return p;
}

} // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const Prefs& p = Loaded();
  auto it = p.values.find(key);
  return it == p.values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  if (!ValidKey(key)) {
    Debug::LogError("PlayerPrefs::SetInt: unusable key \"" + key +
                    "\"; use a non-empty name without '=' or line breaks");
    return;
  }
  Loaded().values[key] = value;
  Save();
}

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(key) > 0; }

namespace {

// Before the first write over a file with lines the load skipped, the file as it is goes to
// "prefs.txt.damaged": what a hand or a bad disk did to it may still be read by someone.
bool KeepDamagedCopy(Prefs& p) {
  if (!p.hasDamage) return true;
  std::string text, why;
  const std::string copy = p.path + ".damaged";
  if (Storage::FileExists(p.path) &&
      (!Storage::ReadWholeFile(p.path, text, &why) || !Storage::WriteFileAtomic(copy, text))) {
    Debug::LogError("PlayerPrefs: cannot keep " + p.path + " aside before saving over it" +
                    (why.empty() ? "" : " (" + why + ")") + "; not saving");
    return false;
  }
  Debug::LogWarning("PlayerPrefs: lines that could not be read are kept in " + copy);
  p.hasDamage = false;
  return true;
}

} // namespace

bool PlayerPrefs::Save() {
  Prefs& p = Loaded();
  if (p.writeBlocked) {
    Storage::ReportSaveProblem(); // the cause was logged once, at the load
    return false;
  }
  if (!KeepDamagedCopy(p)) {
    Storage::ReportSaveProblem();
    p.pending = true;
    return false;
  }
  std::string text;
  for (const auto& [key, value] : p.values)
    text += key + "=" + std::to_string(value) + "\n";
  if (Storage::WriteFileAtomic(p.path, text)) {
    p.pending = false;
    p.retry = SaveRetry{};
    return true;
  }
  Storage::ReportSaveProblem();
  p.pending = true;
  return false;
}

bool PlayerPrefs::SavePending() { return State().pending; }

void PlayerPrefs::RetryFailedSave(double now) {
  Prefs& p = State();
  if (!p.pending || p.writeBlocked || Storage::WritesRefused() || !p.retry.Due(now)) return;
  if (!Save()) p.retry.Failed(now);
}

void PlayerPrefs::ResetForTests() {
  State() = Prefs{};
  Storage::ClearSaveProblemForTests();
}

} // namespace engine
