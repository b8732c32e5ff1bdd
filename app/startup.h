#pragma once

namespace morvex {

// The whole life of the program: creates the windows, shows the splash, runs the event loop
// and tears everything down in reverse order. Returns the process exit code.
int RunMorvex(int argc, char** argv);

}  // namespace morvex
