// Lets the report tests link while the overtopping summary is not built yet.
// Weak, so a real OVERTOP in the wetdry library takes precedence when the
// linker sees it; the tests never call it (their states have IOVER = 0).
#include "model/wetdry/wetdry.h"

__attribute__((weak)) void OVERTOP(ModelState&, int, int, int&, int, std::ostream*) {}
