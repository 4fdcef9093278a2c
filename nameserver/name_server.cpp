#include "nameserver/name_server.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace nameserver {
namespace {

constexpr int MaxUserCount = 50; // a larger ask gets this many

void PrintLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool IsValidUtf8(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

} // namespace

const std::vector<std::string>& BuiltInNames() {
  static const std::vector<std::string> names = {
      "Maya Brooks",  "Leo Fischer",   "Ava Moreau",  "Noah Becker",  "Isla Romero",
      "Omar Haddad",  "Lucía Navarro", "Finn Larsen", "Zoe Carter",   "Mateo Silva",
      "Chloé Dubois", "Ravi Patel",    "さくら",      "ゆうと",       "하준",
      "Amara Okafor", "Jonas Weber",   "Elif Yılmaz", "Kai Nakamura", "Nora Lindqvist"};
  return names;
}

bool ReadNamesFile(const std::string& path, std::vector<std::string>& names, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  names.clear();
  for (std::string line; std::getline(in, line);) {
    const std::string name = Trim(line);
    if (name.empty() || name[0] == '#' || !IsValidUtf8(name)) continue;
    names.push_back(name);
  }
  if (names.empty()) {
    error = path + " holds no name";
    return false;
  }
  return true;
}

std::string AnswerBody(const std::vector<std::string>& names, int count, std::mt19937_64& rng) {
  nlohmann::json users = nlohmann::json::array();
  std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
  for (int i = 0; i < count; ++i) {
    const size_t at = pick(rng);
    users.push_back({{"userId", 1000 + at}, {"username", names[at]}});
  }
  return nlohmann::json{{"code", 0}, {"data", {{"resultObject", users}}}}.dump();
}

NameServer::NameServer(std::vector<std::string> names, unsigned seed, int threads)
    : server_(std::make_unique<httplib::Server>()), names_(std::move(names)), rng_(seed),
      log_(&PrintLine) {
  if (names_.empty()) names_ = BuiltInNames();
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  // Small answers: without this the headers and the body wait on each other (Nagle).
  server_->set_tcp_nodelay(true);
  // The web game is served from another origin (another port is enough): a browser hands it
  // an answer only when the answer says any page may read it. The names are public anyway.
  server_->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  // The game's GET is a simple request and needs no preflight; a page that adds a header of its
  // own asks first, and is told that GET is all there is.
  server_->Options(".*", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Max-Age", "600"); // seconds the browser may skip asking again
  });
  server_->Get(RandomUserPath, [this](const httplib::Request& req, httplib::Response& res) {
    int count = 1;
    if (req.has_param("userCount")) {
      count = std::atoi(req.get_param_value("userCount").c_str());
      count = std::clamp(count, 1, MaxUserCount);
    }
    std::string body;
    {
      std::lock_guard<std::mutex> lock(rngMutex_);
      body = AnswerBody(names_, count, rng_);
      ++answered_;
    }
    res.set_content(body, "application/json");
  });
  // Anything else is not ours: a plain 404 with a one-line reason.
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"code\":" + std::to_string(res.status) + "}", "application/json");
  });
  server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    log_(req.method + " " + req.target + " " + std::to_string(res.status) + " " +
         std::to_string(res.body.size()) + "B from " + req.remote_addr);
  });
}

NameServer::~NameServer() { Stop(); }

int NameServer::Bind(const std::string& host, int port) {
  if (port == 0) return server_->bind_to_any_port(host);
  return server_->bind_to_port(host, port) ? port : -1;
}

bool NameServer::Listen() { return server_->listen_after_bind(); }

void NameServer::Stop() { server_->stop(); }

bool NameServer::Running() const { return server_->is_running(); }

long NameServer::Answered() const {
  std::lock_guard<std::mutex> lock(rngMutex_);
  return answered_;
}

} // namespace nameserver
