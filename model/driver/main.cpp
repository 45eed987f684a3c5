// VORLAX_Runup: the model program. Runs infile in the working folder.
#include <exception>
#include <iostream>

#include "model/driver/vorlax_runup.h"
#include "model/state/stop.h"

int main() {
  StatePtr s = new_state();
  RunFiles f;
  try {
    VORLAX_RUNUP(*s, f);
  } catch (const Stop& stop) {
    std::cout << stop.msg << std::flush;
    return EXIT_STOPPED;
  } catch (const InputError& err) {
    std::cerr << err.msg << '\n';
    return EXIT_INPUT_ERROR;
  } catch (const std::exception& err) {
    std::cerr << "VORLAX_Runup: " << err.what() << '\n';
    return EXIT_INPUT_ERROR;
  }
  return 0;
}
