// --fetch: one TFTP fetch as a simulated device makes it, on its own, for benchmarks and for
// checking a server by hand (inside a network namespace). Prints one line of figures.
#pragma once

#include "options.h"

namespace brelvo::devsim {

// 0 when the whole file arrived, 1 when not, 2 when the address is wrong.
int FetchOnce(const Options& options);

}  // namespace brelvo::devsim
