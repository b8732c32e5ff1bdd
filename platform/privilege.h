#pragma once

namespace morvex {

// Switches the privilege `privilegeName` (such as "SeShutdownPrivilege") on or off in the
// token of `process` (a process handle). True only when the token really holds the
// privilege in the new state afterwards. Windows only.
bool EnablePrivilege(void* process, const char* privilegeName, bool enable);

}  // namespace morvex
