#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/path_style.h"
#include "platform/same_file.h"

namespace morvex {

// Every text here is bytes in the code page `cp`; nothing reads the process globals, so
// the Windows rules (CP932, backslash paths) run and are tested on any platform.

// Position of the last byte of `text` that is one of `delimiters` and not the second byte
// of a double-byte character. Byte 0 never matches. A byte counts as a second byte when an
// odd number of lead bytes stands right before it, which is all a backwards scan can know.
std::optional<std::size_t> FindLastDelimiter(std::string_view text, std::string_view delimiters,
                                             const CodePage& cp);

// The bytes after the path's last name delimiter (backslash or colon on Windows, slash on
// POSIX); the whole path when there is none.
std::string FileNameOf(std::string_view path, PathStyle style, const CodePage& cp);

// `path` with its last extension replaced by `extension` (dot included, if wanted), or with
// `extension` appended when the file name has no dot. Dots in folder names never count.
std::string ReplaceExtension(std::string_view path, std::string_view extension, PathStyle style,
                             const CodePage& cp);

// Where the converter writes the output of `input_path`: the input's file name in
// `folder_text` with its extension replaced.
//
// The folder is used as typed. On Windows a folder text of exactly three characters is
// taken for a drive root ("D:\") and gets the name directly; any other gets a backslash.
// Characters are counted in the code page, a double-byte character (or a UTF-8 sequence)
// being one, as the user typed them. On POSIX only "/" is the root.
//
// When the result would name the input file itself, the output becomes the input path
// with `extension` appended, so the converter's overwrite option never destroys its
// source: equal bytes, equal apart from ASCII letter case on Windows, or one file on disk
// as `same_file` says.
std::string MakeOutputPath(std::string_view input_path, std::string_view folder_text,
                           std::string_view extension, PathStyle style, const CodePage& cp,
                           const SameFileTest& same_file);

// What two paths that name one file by their spelling have in common: the bytes on POSIX;
// on Windows the bytes with ASCII letters of single-byte characters in lower case.
std::string PathSpellingKey(std::string_view path, PathStyle style, const CodePage& cp);

// `path` enclosed in quotation marks for a command line: verbatim on Windows; on POSIX
// with each \ " $ ` escaped by a backslash, byte by byte, which reads the same to /bin/sh
// and to the runner's splitter.
std::string QuotePath(std::string_view path, PathStyle style);

// Everything one converter command line is made of, as the main window holds it at the
// moment of the call.
struct CommandLineInputs {
  std::string converter_path;
  std::string input_path;
  std::string folder_text;
  // Preset fragments: inserted unchanged for the runner and in a batch file; in a shell
  // script each is split into arguments as the runner splits the command line, and each
  // argument is written in single quotes, so the shell expands nothing in them.
  std::string video;
  std::string audio;
  std::string size;
  std::string extension;  // the container's parameter, such as ".mp4"
  bool batch = false;     // the command goes into a script rather than to the runner
  bool NewLine = false;   // the user option: break a script's command over several lines
  PathStyle style = PathStyle::Windows;
  const CodePage& cp;
  const SameFileTest& same_file;
};

struct BuiltCommandLine {
  std::string command_line;
  std::string input_path;   // as the command line holds it, unquoted
  std::string output_path;  // unquoted; the command line ends with it, quoted
  std::string extension;    // the container's parameter the output was named with
};

// "converter" -i "input" -y  video S audio S size S "output", S being one blank, or a line
// continuation when a script asks for several lines. The three paths go through
// QuotePath. The output is MakeOutputPath's; a run names it through OutputNames
// (presets/output_names.h).
BuiltCommandLine BuildCommandLine(const CommandLineInputs& inputs);

// `built` writing to `output_path` instead: the quoted output at the end of the command
// line is replaced, nothing else.
BuiltCommandLine WithOutputPath(BuiltCommandLine built, std::string_view output_path,
                                PathStyle style);

}  // namespace morvex
