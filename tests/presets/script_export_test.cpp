/*
 * Checks the exported conversion script. PlanBatch, used for Script, turns the main window's
 * choices into one command per input. BuildScript joins those commands into a batch file with CRLF
 * line ends, or into a shell script with LF ends that begins with #!/bin/sh. It adds a pause
 * prompt at the end when asked. Each expected text is written out in full, so any change to
 * spacing, quoting or line ends fails a case. The last test pins the save-dialog filter, the
 * suffix and the file mode for each PathStyle.
 */
#include "presets/script_export.h"

#include "presets/batch_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presets/command_line.h"
#include "presets/output_names.h"
#include "same_file_fakes.h"

namespace morvex {
namespace {

// Handed to PlanBatch for its lookups on disk; in the clip/Clip case the second output is numbered
// (2) because of a name taken earlier in the same run.
const testing_support::NoSameFile kNothingOnDisk;

// The main window's choices of the worked examples: one command per input, named as the
// export names them.
struct Choices {
  // The defaults are the Windows worked example, with CP932 names and backslash paths; each test
  // changes only the fields it needs.
  PathStyle style = PathStyle::Windows;
  const CodePage* cp = &CodePage::Cp932();
  std::string converter = "C:\\Tools\\conv\\ffmpeg.exe";
  std::string folder = "E:\\out";
  std::string video = "-vcodec libx264";
  std::string audio = "-acodec aac";
  std::string size = "-s 640x480 -b:v 1000k";
  std::string extension = ".mp4";
  // When true, each command is broken over lines, one fragment per line, each line ending in ^ on
  // Windows or a backslash on Posix.
  bool NewLine = false;
};

// Returns the command text alone, one entry per input in input order, as PlanBatch yields them for
// Script use.
std::vector<std::string> Commands(const Choices& choices, const std::vector<std::string>& inputs) {
  // BatchChoices is filled by position, so two string fields swapped here would still compile and
  // give wrong commands.
  const BatchChoices batch{choices.converter, choices.folder,    choices.video,  choices.audio,
                           choices.size,      choices.extension, choices.NewLine};
  std::vector<std::string> commands;
  for (const BuiltCommandLine& built :
       PlanBatch(batch, BatchUse::Script, inputs, choices.style, *choices.cp, kNothingOnDisk))
    commands.push_back(built.command_line);
  return commands;
}

// The lines of a file, each followed by `end`.
std::string Lines(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += end;
  }
  return text;
}

// Converts UTF-8 text to CP932, so the expected bytes match the code page the Windows cases are
// written in.
std::string Sjis(std::string_view utf8) {
  return CodePage::Cp932().FromUnicode(utf8);
}

TEST(BatchScript, WritesTheCommandsAsTheCommandInterpreterMustSeeThem) {
  Choices single;
  Choices multi;
  multi.NewLine = true;
  Choices percent;
  percent.size = "-vf drawtext=text=%{pts} -b:v 1000k";

  struct Case {
    const char* what;
    std::vector<std::string> commands;
    bool pause;
    std::string expected;
    std::size_t size;  // as counted by hand; 0: not counted
  };
  // Every command is followed by an empty line, so a lone command ends in two CRLFs; "pause" comes
  // last with its own CRLF, and with no commands it is the whole file.
  const std::vector<Case> cases = {
      {"two files on one line each, then pause",
       Commands(single, {"D:\\video\\a.avi", "D:\\video\\b.avi"}), true,
       Lines({"\"C:\\Tools\\conv\\ffmpeg.exe\" -i \"D:\\video\\a.avi\" -y  -vcodec libx264 "
              "-acodec aac -s 640x480 -b:v 1000k \"E:\\out\\a.mp4\"",
              "",
              "\"C:\\Tools\\conv\\ffmpeg.exe\" -i \"D:\\video\\b.avi\" -y  -vcodec libx264 "
              "-acodec aac -s 640x480 -b:v 1000k \"E:\\out\\b.mp4\"",
              "", "pause"},
             "\r\n"),
       245},
      {"two files broken over lines, no pause: the file ends in an empty line",
       Commands(multi, {"D:\\video\\a.avi", "D:\\video\\b.avi"}), false,
       Lines({"\"C:\\Tools\\conv\\ffmpeg.exe\" -i \"D:\\video\\a.avi\" -y  ^",
              "    -vcodec libx264 ^", "    -acodec aac ^", "    -s 640x480 -b:v 1000k ^",
              "    \"E:\\out\\a.mp4\"", "",
              "\"C:\\Tools\\conv\\ffmpeg.exe\" -i \"D:\\video\\b.avi\" -y  ^",
              "    -vcodec libx264 ^", "    -acodec aac ^", "    -s 640x480 -b:v 1000k ^",
              "    \"E:\\out\\b.mp4\"", ""},
             "\r\n"),
       294},
      {"one file, no pause: the command and two line ends", Commands(single, {"D:\\video\\a.avi"}),
       false, Commands(single, {"D:\\video\\a.avi"})[0] + "\r\n\r\n", 0},
      {"every percent sign doubled, in paths and fragments alike",
       Commands(percent, {"D:\\video\\50%off.avi"}), false,
       Lines({"\"C:\\Tools\\conv\\ffmpeg.exe\" -i \"D:\\video\\50%%off.avi\" -y  -vcodec "
              "libx264 -acodec aac -vf drawtext=text=%%{pts} -b:v 1000k "
              "\"E:\\out\\50%%off.mp4\"",
              ""},
             "\r\n"),
       0},
      {"a Japanese name in code page 932, its trail bytes 5C left alone",
       Commands(multi, {Sjis("D:\\動画\\表ソ.avi")}), true,
       Lines({Sjis("\"C:\\Tools\\conv\\ffmpeg.exe\" -i \"D:\\動画\\表ソ.avi\" -y  ^"),
              "    -vcodec libx264 ^", "    -acodec aac ^", "    -s 640x480 -b:v 1000k ^",
              Sjis("    \"E:\\out\\表ソ.mp4\""), "", "pause"},
             "\r\n"),
       0},
      {"two files of one name: the second output is numbered as the run numbers it",
       Commands(single, {"D:\\a\\clip.avi", "D:\\b\\Clip.avi"}), false,
       Lines({"\"C:\\Tools\\conv\\ffmpeg.exe\" -i \"D:\\a\\clip.avi\" -y  -vcodec libx264 "
              "-acodec aac -s 640x480 -b:v 1000k \"E:\\out\\clip.mp4\"",
              "",
              "\"C:\\Tools\\conv\\ffmpeg.exe\" -i \"D:\\b\\Clip.avi\" -y  -vcodec libx264 "
              "-acodec aac -s 640x480 -b:v 1000k \"E:\\out\\Clip (2).mp4\"",
              ""},
             "\r\n"),
       0},
      {"nothing listed", {}, true, "pause\r\n", 0},
  };
  // Every case uses the Windows style and CP932, so only the commands and the pause flag vary.
  for (const Case& c : cases) {
    const std::string script = BuildScript(c.commands, c.pause, PathStyle::Windows, *single.cp);
    EXPECT_EQ(script, c.expected) << c.what;
    // A size of 0 means none was counted, and then only the text is compared.
    if (c.size != 0) {
      EXPECT_EQ(script.size(), c.size) << c.what;
    }
  }
}

// The builder has written each preset argument in single quotes: the script adds nothing
// a shell would expand.
TEST(ShellScript, StartsWithTheInterpreterAndKeepsTheCommandsAsBuilt) {
  Choices posix;
  posix.style = PathStyle::Posix;
  posix.cp = &CodePage::Utf8();
  posix.converter = "/opt/morvex/ffmpeg";
  posix.folder = "/home/u/out";
  // The double quotes group the words into one argument; the expected line shows each argument put
  // in single quotes, so the $(...) reaches the converter as plain text.
  posix.size = "-vf drawtext=text=%{pts} -metadata \"title=$(touch pwned)\"";
  posix.NewLine = true;
  // This input holds an apostrophe, $HOME and double quotes; the expected paths put them in double
  // quotes with $ and " escaped by a backslash, and leave the apostrophe as it is.
  const std::vector<std::string> commands =
      Commands(posix, {"/v/it's $HOME \"表\".avi", "/v/b.avi"});

  const std::string sizeLine =
      "    '-vf' 'drawtext=text=%{pts}' '-metadata' 'title=$(touch pwned)' \\";
  // The prompt is printed without a newline and one line is read; "|| true" keeps the status at 0
  // when read fails, for example at end of input.
  const std::string pauseLine =
      "printf '%s' '続行するには Enter キーを押してください . . . '; read -r _ || true";
  // Apart from the #!/bin/sh line and the LF ends, the layout is the batch file's: an empty line
  // after each command and the pause last.
  EXPECT_EQ(
      BuildScript(commands, true, PathStyle::Posix, CodePage::Utf8()),
      Lines({"#!/bin/sh", "\"/opt/morvex/ffmpeg\" -i \"/v/it's \\$HOME \\\"表\\\".avi\" -y  \\",
             "    '-vcodec' 'libx264' \\", "    '-acodec' 'aac' \\", sizeLine,
             "    \"/home/u/out/it's \\$HOME \\\"表\\\".mp4\"", "",
             "\"/opt/morvex/ffmpeg\" -i \"/v/b.avi\" -y  \\", "    '-vcodec' 'libx264' \\",
             "    '-acodec' 'aac' \\", sizeLine, "    \"/home/u/out/b.mp4\"", "", pauseLine},
            "\n"));

  // Without a pause the command is copied unchanged, followed by two LFs.
  EXPECT_EQ(BuildScript({commands[1]}, false, PathStyle::Posix, CodePage::Utf8()),
            "#!/bin/sh\n" + commands[1] + "\n\n");

  // The prompt is written in the code page of the commands.
  EXPECT_EQ(BuildScript({}, true, PathStyle::Posix, CodePage::Cp932()),
            "#!/bin/sh\n" + Sjis(pauseLine) + "\n");
}

// Each filter is a label and a pattern joined by "|"; only the Posix script is saved executable,
// so it can be run directly through its #! line.
TEST(ScriptFile, DialogTextsAndFileModeFollowThePathStyle) {
  EXPECT_EQ(ScriptFileFilter(PathStyle::Windows), "バッチファイル(*.bat)|*.bat");
  EXPECT_EQ(ScriptFileSuffix(PathStyle::Windows), "bat");
  EXPECT_EQ(ScriptFileMode(PathStyle::Windows), FileMode::Normal);
  EXPECT_EQ(ScriptFileFilter(PathStyle::Posix), "シェルスクリプト(*.sh)|*.sh");
  EXPECT_EQ(ScriptFileSuffix(PathStyle::Posix), "sh");
  EXPECT_EQ(ScriptFileMode(PathStyle::Posix), FileMode::Executable);
}

}  // namespace
}  // namespace morvex
