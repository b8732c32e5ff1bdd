#include "presets/command_line.h"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "text/command_split.h"
#include "text/path_spelling.h"

namespace morvex {

namespace {

constexpr std::string_view kPlainSeparator = " ";
// Blank, continuation mark, line feed, then the indent of the continued line.
constexpr std::string_view kWindowsLineBreak = " ^\n    ";
constexpr std::string_view kPosixLineBreak = " \\\n    ";

std::string_view LineBreak(PathStyle style) {
  return style == PathStyle::Windows ? kWindowsLineBreak : kPosixLineBreak;
}

bool NamesSameFile(std::string_view output, std::string_view input, PathStyle style,
                   const CodePage& cp, const SameFileTest& same_file) {
  if (output == input) return true;
  if (style == PathStyle::Windows &&
      PathSpellingKey(output, style, cp) == PathSpellingKey(input, style, cp))
    return true;
  return same_file.Same(input, output);
}

// A preset fragment as a shell script holds it: the runner's arguments, each in single
// quotes. A fragment with a quote left open cannot be split (the runner refuses the line);
// it stays one literal argument, so that it cannot swallow the rest of the script.
std::string ShellFragment(std::string_view fragment, std::vector<std::string>& arguments) {
  SplitCommand split = SplitCommandLine(fragment);
  if (split.error != SplitError::None) {
    arguments.emplace_back(fragment);
    return ShellSingleQuoted(fragment);
  }
  std::string text;
  for (std::string& argument : split.arguments) {
    if (!text.empty()) text += ' ';
    text += ShellSingleQuoted(argument);
    arguments.push_back(std::move(argument));
  }
  return text;
}

struct CommandParts {
  std::string_view converter;
  std::string_view input;
  std::array<std::string, 3> fragments;
  std::string_view output;
};

// "converter" -i "input" -y  video S audio S size S "output". "-y" has a blank of its own
// before the separator, so a single-line command has two blanks there.
std::string Assemble(const CommandParts& parts, std::string_view separator, PathStyle style) {
  std::string line = QuotePath(parts.converter, style);
  line += " -i ";
  line += QuotePath(parts.input, style);
  line += " -y ";
  for (const std::string& fragment : parts.fragments) {
    line += separator;
    line += fragment;
  }
  line += separator;
  line += QuotePath(parts.output, style);
  return line;
}

// The shell script's command, handing the converter what the runner takes from the same
// command on one line. Each fragment keeps its place in the layout when the runner splits it on its
// own; when fragments run into one another or into the output (a backslash ending one, such as the
// second byte 5C of ソ, escapes the blank after it), the runner's arguments are written
// one by one instead. The command still ends in the quoted output, the last argument
// having only what it starts with before it.
std::string ShellCommand(const CommandParts& parts, std::string_view separator) {
  const SplitCommand run = SplitCommandLine(Assemble(parts, kPlainSeparator, PathStyle::Posix));
  CommandParts quoted = parts;
  std::vector<std::string> arguments = {std::string(parts.converter), "-i",
                                        std::string(parts.input), "-y"};
  for (std::size_t i = 0; i < parts.fragments.size(); ++i)
    quoted.fragments[i] = ShellFragment(parts.fragments[i], arguments);
  arguments.emplace_back(parts.output);
  if (run.error != SplitError::None || run.arguments == arguments ||
      !run.arguments.back().ends_with(parts.output))
    return Assemble(quoted, separator, PathStyle::Posix);

  std::string line;
  for (std::size_t i = 0; i + 1 < run.arguments.size(); ++i) {
    line += ShellSingleQuoted(run.arguments[i]);
    line += ' ';
  }
  const std::string& last = run.arguments.back();
  if (last.size() > parts.output.size())
    line += ShellSingleQuoted(std::string_view(last).substr(0, last.size() - parts.output.size()));
  line += QuotePath(parts.output, PathStyle::Posix);
  return line;
}

}  // namespace

std::string MakeOutputPath(std::string_view input_path, std::string_view folder_text,
                           std::string_view extension, PathStyle style, const CodePage& cp,
                           const SameFileTest& same_file) {
  const std::string joined =
      JoinFolderAndName(folder_text, FileNameOf(input_path, style, cp), style, cp);
  std::string output = ReplaceExtension(joined, extension, style, cp);
  if (NamesSameFile(output, input_path, style, cp, same_file)) {
    output.assign(input_path);
    output += extension;
  }
  return output;
}

BuiltCommandLine BuildCommandLine(const CommandLineInputs& inputs) {
  const PathStyle style = inputs.style;
  const std::string_view separator =
      inputs.batch && inputs.NewLine ? LineBreak(style) : kPlainSeparator;
  std::string output = MakeOutputPath(inputs.input_path, inputs.folder_text, inputs.extension,
                                      style, inputs.cp, inputs.same_file);
  const CommandParts parts{
      inputs.converter_path, inputs.input_path, {inputs.video, inputs.audio, inputs.size}, output};
  std::string line = inputs.batch && style == PathStyle::Posix ? ShellCommand(parts, separator)
                                                               : Assemble(parts, separator, style);
  return {std::move(line), inputs.input_path, std::move(output), inputs.extension};
}

BuiltCommandLine WithOutputPath(BuiltCommandLine built, std::string_view output_path,
                                PathStyle style) {
  const std::string quoted = QuotePath(built.output_path, style);
  if (!built.command_line.ends_with(quoted))
    throw std::logic_error("the command line does not end with its output path");
  built.command_line.resize(built.command_line.size() - quoted.size());
  built.command_line += QuotePath(output_path, style);
  built.output_path.assign(output_path);
  return built;
}

}  // namespace morvex
