#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/path_style.h"

namespace morvex {

// Taking paths apart and putting them together, on bytes in the code page `cp`: the
// second byte of a double-byte character is never a delimiter (double_byte_scan.h). Nothing
// here reads the process globals, so the Windows rules (CP932, backslash paths) run and are
// tested on any platform.

// Length of the folder that `path` starts with: up to and including its last name delimiter
// (NameDelimiters); 0 when there is none.
std::size_t FolderPrefixLength(std::string_view path, PathStyle style, const CodePage& cp);

// The bytes after the path's last name delimiter; the whole path when there is none.
std::string FileNameOf(std::string_view path, PathStyle style, const CodePage& cp);

// `path` with its last extension replaced by `extension` (dot included, if wanted), or with
// `extension` appended when the file name has no dot. Dots in folder names never count.
std::string ReplaceExtension(std::string_view path, std::string_view extension, PathStyle style,
                             const CodePage& cp);

// Whether `path` starts with a Windows drive: an ASCII letter and a colon.
bool HasDriveLetter(std::string_view path);

// Whether the last character of `folder` is a folder separator (IsFolderSeparator).
bool EndsWithFolderSeparator(std::string_view folder, PathStyle style, const CodePage& cp);

// Whether `folder` names one folder wherever the program is started: on POSIX it starts
// with "/"; on Windows it starts with a drive and a folder separator ("D:\", "D:\video")
// or names a network share ("\\server\share", the server and the share not empty). An
// empty folder, or one taken from the current folder or the current folder of a drive
// ("video", "\video", "D:video"), is not one.
bool IsAbsoluteFolder(std::string_view folder, PathStyle style, const CodePage& cp);

// `name` in `folder`, the folder used as typed. On Windows a folder text of exactly three
// characters is taken for a drive root ("D:\") and gets the name directly; any other gets a
// backslash. Characters are counted in the code page (CharacterCount), as the user typed
// them. On POSIX only "/" is the root.
std::string JoinFolderAndName(std::string_view folder, std::string_view name, PathStyle style,
                              const CodePage& cp);

// `name` inside `folder`, for a folder the program found rather than one the user typed: a
// separator goes between them unless the folder is empty or its last character already
// ends a folder (a folder separator, or on Windows the colon of a drive).
std::string PathInFolder(std::string_view folder, std::string_view name, PathStyle style,
                         const CodePage& cp);

}  // namespace morvex
