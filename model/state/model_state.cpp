#include "model_state.h"

#include <cstdlib>
#include <new>

void StateDeleter::operator()(ModelState* p) const noexcept { std::free(p); }

StatePtr new_state() {
  // calloc of a block this size maps fresh zero pages; all-zero bytes are the
  // zero-initialised state (the type is trivially copyable).
  void* mem = std::calloc(1, sizeof(ModelState));
  if (mem == nullptr) throw std::bad_alloc();
  auto* s = static_cast<ModelState*>(mem);
  s->GACC = 9.81;
  return StatePtr(s);
}
