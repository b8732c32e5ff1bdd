#pragma once

#include <filesystem>

namespace morvex {

enum class OutputMove {
  Moved,      // the file has its new name
  NameTaken,  // something is there already, and was left alone
  Failed,     // the system refused; the file keeps its old name
};

// Gives the file `from` the name `to` in the same folder, unless something is there already
// (a file, a folder, a link, also a dangling one): nothing is ever replaced, however late it
// appeared.
OutputMove MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives the file `from` the name `to`, replacing the file there.
bool MoveReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace morvex
