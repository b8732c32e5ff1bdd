#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "text/codepage.h"
#include "text/path_style.h"

namespace morvex {

// What the save dialog offers for a script of this style, in its "label|pattern" form
// (UTF-8), and the extension added to a name typed without one.
std::string_view ScriptFileFilter(PathStyle style);
std::string_view ScriptFileSuffix(PathStyle style);

// How the script file is written: a shell script must be executable to be started by name.
FileMode ScriptFileMode(PathStyle style);

// The bytes of a script that runs `commands` (code-page bytes, each as the command-line
// builder made it for a script) one after the other, each followed by an empty line, and
// then, with `pause`, waits for the user before its window closes.
//
// Windows: a batch file with CR LF line ends and every "%" doubled, so that the command
// interpreter starts exactly the command the run command would; nothing else, no BOM.
// POSIX: a /bin/sh script with LF line ends, the commands as they are (the builder has put
// each preset argument in single quotes for the shell).
std::string BuildScript(const std::vector<std::string>& commands, bool pause, PathStyle style,
                        const CodePage& cp);

}  // namespace morvex
