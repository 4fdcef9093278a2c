/*
 * Names components and objects for log lines, and turns the exception being handled into one error
 * line.
 */
#include "engine/guard.h"

#include "engine/log.h"
#include "engine/object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace engine {
namespace {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangled name is a malloc'd buffer, so its deleter is free. If demangling fails, the raw
  // type name is used.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string text = status == 0 && name ? name.get() : type.name();
  // Keep the class's own name: "(anonymous namespace)::Probe" reads as "Probe".
  const size_t colons = text.rfind("::");
  return colons == std::string::npos ? text : text.substr(colons + 2);
}

} // namespace

std::string Describe(const Component* c) {
  if (!c) return "a component that is gone";
  const GameObject* o = c->gameObject();
  // Component has virtual methods, so typeid of the dereferenced pointer gives the object's real
  // type, not Component.
  return (o ? o->name : std::string("(no object)")) + "/" + TypeName(typeid(*c));
}

std::string Describe(const GameObject* o) { return o ? o->name : "(no object)"; }

void ReportCallbackThrow(std::string_view callback, std::string_view where) {
  std::string what = "an unknown exception";
  try {
    // Rethrows the exception the caller is handling so it can be sorted by type. With none in
    // flight, this would end the program through std::terminate.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Debug::LogError(std::string(callback) + " of " + std::string(where) + " threw (" + what +
                  "); it was stopped and the frame went on");
}

} // namespace engine
