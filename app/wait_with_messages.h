#pragma once

namespace morvex {

// Keeps the user interface alive for `ms` milliseconds: events are handled meanwhile, and
// the processor sleeps between them.
void WaitWithMessages(int ms);

}  // namespace morvex
