#include "engine/threads.h"

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
bool available = false;
#else
bool available = true;
#endif

} // namespace

bool Threads::Available() { return available; }
void Threads::SetAvailableForTests(bool a) { available = a; }

} // namespace engine
