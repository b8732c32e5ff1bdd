#pragma once

namespace morvex {

// Installs a message handler that drops the toolkit's warnings that tell the user nothing
// (IsToolkitNoise) and hands every other message to the handler that was in place before.
// Called once at start, before the application object and any thread.
void InstallQuietMessages();

}  // namespace morvex
