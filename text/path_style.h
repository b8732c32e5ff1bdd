#pragma once

#include <string>
#include <string_view>

namespace morvex {

// How a file system spells paths. The Windows rules stay implemented and tested on every
// platform; the build picks the native one.
enum class PathStyle { Windows, Posix };

PathStyle NativePathStyle();

// The bytes that end a folder in a path: the backslash and the colon on Windows, the slash
// on POSIX. In code-page text only a byte that starts a character is one (paths.h).
std::string_view NameDelimiters(PathStyle style);
// Whether `byte` is one of NameDelimiters.
bool IsNameDelimiter(PathStyle style, unsigned char byte);

// The byte put between a folder and a name.
char FolderSeparator(PathStyle style);
// Whether `byte` may stand between a folder and a name: FolderSeparator, and on Windows the
// slash too. The colon of a drive ends a folder but joins nothing.
bool IsFolderSeparator(PathStyle style, unsigned char byte);

// The converter's file name beside our executable.
std::string_view ConverterFileName(PathStyle style);

// The output folder before the user chose one: the D drive's root on Windows, the user's
// home folder (given) elsewhere.
std::string DefaultOutputFolder(PathStyle style, std::string_view home);

// What the user is told when the converter is not beside the program (UTF-8).
std::string_view MissingConverterText(PathStyle style);

}  // namespace morvex
