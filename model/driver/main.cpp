// VORLAX_Runup: the model program. Runs infile in the working folder.
#include <exception>
#include <iostream>

#include "model/driver/vorlax_runup.h"
#include "model/state/stop.h"

int main() {
  StatePtr s = new_state();
  RunFiles f;
  int status = 0;
  try {
    VORLAX_RUNUP(*s, f);
  } catch (const Stop& stop) {
    std::cout << stop.msg << std::flush;
    status = exit_status(stop);
  } catch (const InputError& err) {
    std::cerr << err.msg << '\n';
    status = EXIT_INPUT_ERROR;
  } catch (const WriteError& err) {
    std::cerr << err.msg << '\n';
    return EXIT_WRITE_FAILED;
  } catch (const std::exception& err) {
    std::cerr << "VORLAX_Runup: " << err.what() << '\n';
    status = EXIT_INPUT_ERROR;
  }
  // A run that ends early keeps what it wrote; whatever the way it ended, an
  // output that cannot be completed makes it a failed run.
  try {
    f.close_outputs();
  } catch (const WriteError& err) {
    std::cerr << err.msg << '\n';
    return EXIT_WRITE_FAILED;
  }
  return status;
}
