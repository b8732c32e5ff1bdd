/*
 * Tests how output paths and converter command lines are built for Windows and POSIX path styles.
 * The MakeOutputPath tables check two things. The output is the input's base name, with its last
 * extension replaced, joined to the folder text. An output that would be the input itself, by
 * bytes, by ASCII case on Windows, or because a SameFileTest says two spellings are one file, gets
 * the extension appended to the input instead. The BuildCommandLine cases check quoting and the
 * one-line and continued layouts. On POSIX they also run each line through /bin/sh with a
 * converter that prints its arguments, and compare those with what SplitCommandLine gives for the
 * runner's form.
 */
#include "presets/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "same_file_fakes.h"
#include "tests/support/scratch_folder.h"
#include "text/command_split.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing_support::LinkedPair;
using testing_support::NoSameFile;
using testing_support::Sjis;

const CodePage& Cp932() {
  return CodePage::Cp932();
}

// Passed wherever a case must be decided by the path text alone, with no file identities in play.
const NoSameFile kNoSameFile;

// One row: an input path, the output folder as typed, the extension with or without its dot, and
// the output path expected.
struct OutputCase {
  std::string input;
  std::string folder;
  std::string extension;
  std::string expected;
};

// Every row shares one style, code page and same-file test. The failure message names the row,
// because EXPECT_EQ alone would show only the two paths.
void ExpectOutputPaths(const std::vector<OutputCase>& cases, PathStyle style, const CodePage& cp,
                       const SameFileTest& same_file) {
  for (const OutputCase& c : cases)
    EXPECT_EQ(MakeOutputPath(c.input, c.folder, c.extension, style, cp, same_file), c.expected)
        << "input " << c.input << ", folder " << c.folder << ", extension " << c.extension;
}

TEST(MakeOutputPath, WindowsStyle) {
  std::vector<OutputCase> cases = {
      {R"(D:\video\clip.avi)", R"(E:\out)", ".mp4", R"(E:\out\clip.mp4)"},
      {R"(D:\video\clip.avi)", R"(D:\)", ".mp4", R"(D:\clip.mp4)"},
      {R"(D:\video\clip)", R"(E:\out)", ".mp4", R"(E:\out\clip.mp4)"},
      {R"(D:\video\my.clip.avi)", R"(E:\out)", ".mp4", R"(E:\out\my.clip.mp4)"},
      {R"(D:\rel.1\clip)", R"(E:\out.2)", ".mp4", R"(E:\out.2\clip.mp4)"},
      {R"(D:\video\clip.)", R"(E:\out)", ".mp4", R"(E:\out\clip.mp4)"},
      {R"(D:\video\.avi)", R"(E:\out)", ".mp4", R"(E:\out\.mp4)"},
      {R"(D:\video\表.avi)", R"(E:\out)", ".mp4", R"(E:\out\表.mp4)"},
      {R"(E:\out\clip.mp4)", R"(E:\out)", ".mp4", R"(E:\out\clip.mp4.mp4)"},
      // Windows names ignore letter case: E:\out\clip.mp4 is the input itself, which the
      // converter would overwrite, so the extension is appended to the input as above.
      {R"(E:\OUT\clip.mp4)", R"(E:\out)", ".mp4", R"(E:\OUT\clip.mp4.mp4)"},
      {R"(E:\OUT\表.MP4)", R"(e:\out)", ".mp4", R"(E:\OUT\表.MP4.mp4)"},
      {R"(D:\video\clip.avi)", R"(E:\out\)", ".mp4", R"(E:\out\\clip.mp4)"},
      {R"(D:\video\clip.avi)", "", ".mp4", R"(\clip.mp4)"},
      {R"(D:\video\clip.avi)", R"(E:\out)", "", R"(E:\out\clip)"},
      {R"(D:\video\clip.avi)", R"(E:\out)", "mp4", R"(E:\out\clipmp4)"},
      // Three characters (not bytes: 表 is two) are taken for a drive root, whatever they are.
      {R"(D:\video\clip.avi)", "abc", ".mp4", "abcclip.mp4"},
      {R"(D:\video\clip.avi)", "D:表", ".mp4", "D:表clip.mp4"},
      {R"(D:\video\clip.avi)", R"(表\)", ".mp4", R"(表\\clip.mp4)"},
      {R"(D:\ソフト\能.avi)", R"(E:\ソフト)", ".mkv", R"(E:\ソフト\能.mkv)"},
      {R"(D:\video\表)", R"(E:\能)", ".mp4", R"(E:\能\表.mp4)"},
      // The second bytes of ア and ヂ are 'A' and 'a': different names all the same.
      {R"(E:\ア\clip.mp4)", R"(E:\ヂ)", ".mp4", R"(E:\ヂ\clip.mp4)"},
  };
  // The table is written as source text. Input, folder and expected are turned into CP932 bytes so
  // MakeOutputPath sees what the program holds; extensions are ASCII and stay as they are.
  for (OutputCase& c : cases) {
    c.input = Sjis(c.input);
    c.folder = Sjis(c.folder);
    c.expected = Sjis(c.expected);
  }
  ExpectOutputPaths(cases, PathStyle::Windows, Cp932(), kNoSameFile);

  // 表 is 95 5C: a name ending in it has no extension to replace.
  EXPECT_EQ(MakeOutputPath("D:\\video\\\x95\x5C", "E:\\out", ".mp4", PathStyle::Windows, Cp932(),
                           kNoSameFile),
            "E:\\out\\\x95\x5C.mp4");
}

// In POSIX style only the text after the last '/' is the name, so a Windows-style input keeps its
// drive and backslashes in the base name and yields /out/D:\video\clip.mp4.
TEST(MakeOutputPath, PosixStyle) {
  const std::vector<OutputCase> cases = {
      {"/home/u/video/clip.avi", "/home/u/out", ".mp4", "/home/u/out/clip.mp4"},
      {"/home/u/video/clip.avi", "/", ".mp4", "/clip.mp4"},
      {"/home/u/video/clip.avi", "/home/u/out/", ".mp4", "/home/u/out//clip.mp4"},
      {"/home/u/video/clip.avi", "", ".mp4", "/clip.mp4"},
      {"/home/u/video/clip.avi", "abc", ".mp4", "abc/clip.mp4"},
      {"/home/u/out/clip.mp4", "/home/u/out", ".mp4", "/home/u/out/clip.mp4.mp4"},
      // Letter case counts in POSIX names; only the disk can tell more.
      {"/home/u/OUT/clip.mp4", "/home/u/out", ".mp4", "/home/u/out/clip.mp4"},
      {"/home/u/動画/表 ソ.avi", "/home/u/出力", ".webm", "/home/u/出力/表 ソ.webm"},
      {R"(D:\video\clip.avi)", "/out", ".mp4", R"(/out/D:\video\clip.mp4)"},
  };
  ExpectOutputPaths(cases, PathStyle::Posix, CodePage::Utf8(), kNoSameFile);
}

// LinkedPair declares two spellings to be one file. With .mp4, E:\link\clip.mp4 would be the
// input, so the extension is appended to the input. The .avi row's candidate is another file and
// is kept as spelt.
TEST(MakeOutputPath, NeverNamesTheInputFileThroughAnotherSpelling) {
  const LinkedPair windows(R"(D:\video\clip.mp4)", R"(E:\link\clip.mp4)");
  ExpectOutputPaths({{R"(D:\video\clip.mp4)", R"(E:\link)", ".mp4", R"(D:\video\clip.mp4.mp4)"},
                     {R"(D:\video\clip.avi)", R"(E:\link)", ".mp4", R"(E:\link\clip.mp4)"}},
                    PathStyle::Windows, Cp932(), windows);

  // With .mkv the candidate is the input through "..", so .mkv is appended to the input. With .mp4
  // the candidate is a different name and keeps the ".." spelling of the folder.
  const LinkedPair posix("/home/u/video/clip.mkv", "/home/u/video/../video/clip.mkv");
  ExpectOutputPaths(
      {{"/home/u/video/clip.mkv", "/home/u/video/../video", ".mkv", "/home/u/video/clip.mkv.mkv"},
       {"/home/u/video/clip.mkv", "/home/u/video/../video", ".mp4",
        "/home/u/video/../video/clip.mp4"}},
      PathStyle::Posix, CodePage::Utf8(), posix);
}

// A real scratch folder. SetUp makes root/sub so that a ".." detour through an existing folder
// resolves on disk.
class OnDisk : public testing::Test {
protected:
  void SetUp() override { fs::create_directories(root_ / "sub"); }

  static void Write(const fs::path& path, const std::string& content) {
    // Binary mode keeps the bytes written exactly as given, with no newline translation.
    std::ofstream(path, std::ios::binary) << content;
  }
  // Turns a filesystem path into the program's byte form: UTF-8 from u8string, then converted into
  // the system code page.
  static std::string Ansi(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return CodePage::System().FromUnicode(std::string(utf8.begin(), utf8.end()));
  }

  ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it: members are built in declaration
  // order.
  const fs::path root_ = scratch_.Path();
};

TEST_F(OnDisk, OutputNeverOverwritesTheInputFile) {
  Write(root_ / "clip.mp4", "video");
  Write(root_ / "clip.avi", "video");
  const DiskSameFileTest disk(CodePage::System());
  // Asks the real disk through DiskSameFileTest, with the native path style and the system code
  // page.
  const auto output = [&](const fs::path& input, const std::string& extension) {
    return MakeOutputPath(Ansi(input), Ansi(root_), extension, NativePathStyle(),
                          CodePage::System(), disk);
  };

  // The same folder spelt through "..": the bytes differ, the file does not.
  const fs::path detour = root_ / "sub" / ".." / "clip.mp4";
  EXPECT_EQ(output(detour, ".mp4"), Ansi(detour) + ".mp4");
  // An output that does not exist yet is no file of the input's.
  EXPECT_EQ(output(detour, ".mkv"), Ansi(root_ / "clip.mkv"));
  // An existing output that is another file is the converter's to overwrite.
  EXPECT_EQ(output(root_ / "sub" / ".." / "clip.avi", ".mp4"), Ansi(root_ / "clip.mp4"));
}

// One layout case: the batch and NewLine flags, the audio fragment, the output folder and the
// whole command line expected.
struct CommandCase {
  bool batch;
  bool new_line;
  std::string audio;
  std::string folder;
  std::string expected;
};

// The baseline Windows inputs. Each test changes only the fields it is about.
CommandLineInputs WindowsInputs(const SameFileTest& same_file) {
  return {.converter_path = R"(C:\Tools\conv\ffmpeg.exe)",
          .input_path = R"(D:\video\clip.avi)",
          .folder_text = R"(E:\out)",
          .video = "-vcodec libx264",
          .audio = "-acodec aac",
          .size = "-s 640x480 -b:v 1000k",
          .extension = ".mp4",
          .batch = false,
          .NewLine = false,
          .style = PathStyle::Windows,
          .cp = Cp932(),
          .same_file = same_file};
}

// The converter and input are quoted, then "-y" and two spaces follow, then the fragments joined
// by single spaces, then the quoted output. Line breaks with " ^" appear only when batch and
// NewLine are both set. An empty audio fragment leaves a double space on one line, or a line
// holding only " ^".
TEST(BuildCommandLine, WindowsLayouts) {
  const std::string one_line =
      R"("C:\Tools\conv\ffmpeg.exe" -i "D:\video\clip.avi" -y  -vcodec libx264 -acodec aac -s 640x480 -b:v 1000k "E:\out\clip.mp4")";
  const std::string five_lines = R"("C:\Tools\conv\ffmpeg.exe" -i "D:\video\clip.avi" -y  ^
    -vcodec libx264 ^
    -acodec aac ^
    -s 640x480 -b:v 1000k ^
    "E:\out\clip.mp4")";
  const std::string empty_audio =
      R"("C:\Tools\conv\ffmpeg.exe" -i "D:\video\clip.avi" -y  -vcodec libx264  -s 640x480 -b:v 1000k "D:\clip.mp4")";
  const std::string empty_audio_lines = R"("C:\Tools\conv\ffmpeg.exe" -i "D:\video\clip.avi" -y  ^
    -vcodec libx264 ^
     ^
    -s 640x480 -b:v 1000k ^
    "D:\clip.mp4")";

  const std::vector<CommandCase> cases = {
      {false, false, "-acodec aac", R"(E:\out)", one_line},
      {false, true, "-acodec aac", R"(E:\out)", one_line},  // lines only in a script
      {true, false, "-acodec aac", R"(E:\out)", one_line},
      {true, true, "-acodec aac", R"(E:\out)", five_lines},
      {false, true, "", R"(D:\)", empty_audio},
      {true, true, "", R"(D:\)", empty_audio_lines},
  };
  // Each case starts again from the baseline, so no flag carries over from the case before.
  for (const CommandCase& c : cases) {
    CommandLineInputs inputs = WindowsInputs(kNoSameFile);
    inputs.batch = c.batch;
    inputs.NewLine = c.new_line;
    inputs.audio = c.audio;
    inputs.folder_text = c.folder;
    const BuiltCommandLine built = BuildCommandLine(inputs);
    EXPECT_EQ(built.command_line, c.expected) << "batch " << c.batch << ", NewLine " << c.new_line;
    // The input path comes back exactly as given, whatever the layout.
    EXPECT_EQ(built.input_path, R"(D:\video\clip.avi)");
  }
}

// Windows paths are wrapped in double quotes with nothing inside escaped, so embedded quotes, $
// and % pass through as they are. The output reuses the input's base name, quotes included, and
// the video fragment is copied verbatim.
TEST(BuildCommandLine, WindowsPathsAreQuotedVerbatim) {
  CommandLineInputs inputs = WindowsInputs(kNoSameFile);
  inputs.input_path = Sjis(R"(D:\ソフト\能 "x" $a %b%.avi)");
  inputs.folder_text = Sjis(R"(E:\表)");
  inputs.video = "-c:v libx265 -x265-params \"crf=28\"";
  const BuiltCommandLine built = BuildCommandLine(inputs);
  EXPECT_EQ(built.command_line,
            Sjis(R"("C:\Tools\conv\ffmpeg.exe" -i "D:\ソフト\能 "x" $a %b%.avi" -y  )"
                 R"(-c:v libx265 -x265-params "crf=28" -acodec aac -s 640x480 -b:v 1000k )"
                 R"("E:\表\能 "x" $a %b%.mp4")"));
  EXPECT_EQ(built.input_path, inputs.input_path);
}

// The fake says the input and E:\out\clip.avi are one file. With .avi as the extension, the
// command's output becomes the input with .avi appended, just as MakeOutputPath decides.
TEST(BuildCommandLine, TheOutputRuleAppliesInsideTheCommand) {
  const LinkedPair linked(R"(D:\video\clip.avi)", R"(E:\out\clip.avi)");
  CommandLineInputs inputs = WindowsInputs(linked);
  inputs.extension = ".avi";
  EXPECT_EQ(BuildCommandLine(inputs).command_line,
            R"("C:\Tools\conv\ffmpeg.exe" -i "D:\video\clip.avi" -y  -vcodec libx264 )"
            R"(-acodec aac -s 640x480 -b:v 1000k "D:\video\clip.avi.avi")");
}

// The input path holds double quotes, $HOME, backticks, a backslash and a CJK character, so every
// escaping rule is exercised. Audio is empty, to check that an empty fragment leaves no argument.
CommandLineInputs PosixInputs(const SameFileTest& same_file) {
  return {.converter_path = "/opt/morvex/ffmpeg",
          .input_path = R"(/home/u/My "best" $HOME `date` a\b 表.avi)",
          .folder_text = "/home/u/$out",
          .video = "-vcodec libx264",
          .audio = "",
          .size = "-s 640x480 -b:v 1000k",
          .extension = ".mp4",
          .batch = true,
          .NewLine = false,
          .style = PathStyle::Posix,
          .cp = CodePage::Utf8(),
          .same_file = same_file};
}

// In the runner form, paths are double-quoted with a backslash before each ", $, ` and \.
// Fragments stay raw.
TEST(BuildCommandLine, PosixQuotingAndLayouts) {
  CommandLineInputs inputs = PosixInputs(kNoSameFile);
  inputs.batch = false;
  // The runner splits the fragments itself.
  EXPECT_EQ(BuildCommandLine(inputs).command_line,
            R"("/opt/morvex/ffmpeg" -i "/home/u/My \"best\" \$HOME \`date\` a\\b 表.avi" -y  )"
            R"(-vcodec libx264  -s 640x480 -b:v 1000k )"
            R"("/home/u/\$out/My \"best\" \$HOME \`date\` a\\b 表.mp4")");

  // A script holds each of the runner's arguments in single quotes.
  inputs.batch = true;
  // The runner splits this into the word title=it's "x". The script single-quotes that word and
  // writes each ' as '\'', giving 'title=it'\''s "x"'.
  inputs.size = R"(-metadata title="it's \"x\"" -b:v 1000k)";
  EXPECT_EQ(BuildCommandLine(inputs).command_line,
            R"("/opt/morvex/ffmpeg" -i "/home/u/My \"best\" \$HOME \`date\` a\\b 表.avi" -y  )"
            R"('-vcodec' 'libx264'  '-metadata' 'title=it'\''s "x"' '-b:v' '1000k' )"
            R"("/home/u/\$out/My \"best\" \$HOME \`date\` a\\b 表.mp4")");

  // The script layout continues lines with a trailing backslash. The empty audio fragment leaves a
  // line holding only " \".
  inputs.NewLine = true;
  const BuiltCommandLine built = BuildCommandLine(inputs);
  EXPECT_EQ(built.command_line,
            R"("/opt/morvex/ffmpeg" -i "/home/u/My \"best\" \$HOME \`date\` a\\b 表.avi" -y  \
    '-vcodec' 'libx264' \
     \
    '-metadata' 'title=it'\''s "x"' '-b:v' '1000k' \
    "/home/u/\$out/My \"best\" \$HOME \`date\` a\\b 表.mp4")");
  EXPECT_EQ(built.input_path, inputs.input_path);  // unescaped
  // output_path is the real file name, not the escaped text inside the command.
  EXPECT_EQ(built.output_path, R"(/home/u/$out/My "best" $HOME `date` a\b 表.mp4)");
  EXPECT_EQ(built.extension, ".mp4");
}

#ifndef _WIN32
// The POSIX command line must mean the same to /bin/sh as to the runner: run it through
// the shell with a converter that prints the arguments it gets.
TEST_F(OnDisk, PosixCommandLineMeansWhatItSaysToTheShell) {
  // The converter's own folder carries spaces, $HOME, backticks, quotes, a backslash and CJK text,
  // so its quoted path is tested too.
  const fs::path folder = root_ / R"(a b $HOME `id` "q" \z 表)";
  fs::create_directories(folder);
  const fs::path converter = folder / "conv";
  // The script prints each argument on its own line. That works here because no expected argument
  // contains a newline.
  Write(converter, "#!/bin/sh\nfor a do printf '%s\\n' \"$a\"; done\n");
  // owner_all replaces the permission bits, making the script executable for its owner.
  fs::permissions(converter, fs::perms::owner_all);

  CommandLineInputs inputs = PosixInputs(kNoSameFile);
  inputs.converter_path = converter.string();
  std::vector<std::string> expected = {"-i", inputs.input_path, "-y"};
  // The fragments split at their blanks; the empty audio one leaves no argument behind.
  for (const char* word : {"-vcodec", "libx264", "-s", "640x480", "-b:v", "1000k"})
    expected.emplace_back(word);
  expected.emplace_back(R"(/home/u/$out/My "best" $HOME `date` a\b 表.mp4)");

  for (const bool new_line : {false, true}) {
    inputs.NewLine = new_line;
    // popen hands the line to /bin/sh -c, so the shell's own parsing decides what the converter
    // receives.
    FILE* pipe = ::popen(BuildCommandLine(inputs).command_line.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      printed.append(buffer, n);
    // A nonzero status means the shell or the converter failed, for example on quoting the shell
    // could not parse.
    ASSERT_EQ(::pclose(pipe), 0) << "NewLine " << new_line;

    std::vector<std::string> arguments;
    // Splits at each '\n'. Text after the last newline would be dropped, but the converter ends
    // every argument with one.
    for (std::size_t start = 0, end; (end = printed.find('\n', start)) != std::string::npos;
         start = end + 1)
      arguments.push_back(printed.substr(start, end - start));
    EXPECT_EQ(arguments, expected) << "NewLine " << new_line;
  }
}

// What /bin/sh hands a converter for `command`, as a converter printing its arguments
// each ended by a zero byte reports them.
std::vector<std::string> ShellArguments(const std::string& command) {
  // On failure it returns a one-element marker, so the caller's EXPECT_EQ fails and shows the
  // reason rather than the test stopping.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {"popen failed"};
  std::string printed;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    printed.append(buffer, n);
  if (::pclose(pipe) != 0) return {"the shell failed"};
  std::vector<std::string> arguments;
  // Splitting at zero bytes keeps arguments whole even when they hold newlines, as the
  // escaped-newline fragment does.
  for (std::size_t start = 0, end; (end = printed.find('\0', start)) != std::string::npos;
       start = end + 1)
    arguments.push_back(printed.substr(start, end - start));
  return arguments;
}

// A preset may hold anything the shell would act on; the script must hand it over as
// the runner does, which takes it literally.
TEST_F(OnDisk, ScriptFragmentsReachTheConverterAsTheRunnerSplitsThem) {
  const fs::path converter = root_ / "conv";
  Write(converter, "#!/bin/sh\nfor a do printf '%s\\0' \"$a\"; done\n");
  fs::permissions(converter, fs::perms::owner_all);
  // A marker file. Any fragment that lets the shell run touch or a redirection would create it,
  // and the check after each fragment looks for it.
  const std::string pwned = (root_ / "pwned").string();

  // The fragments cover command substitution, backticks, the operators ; | & and #, mixed quotes
  // with globs, ~ and braces, an escaped newline, a CP932 trail byte 5C, and empty and blank
  // fragments.
  const std::vector<std::string> fragments = {
      "-metadata title=$(touch " + pwned + ")",
      "-metadata comment=`touch " + pwned + "`",
      "-vf \"drawtext=text='a;b'\" ; touch " + pwned + " | cat > " + pwned + " & #",
      "-metadata title=\"it's $HOME \\\"q\\\" \\$x\" 'single $(x)' a\\ b * ~ {a,b}",
      "-metadata title=\\$(touch " + pwned + ")\\\n-x",
      Sjis("-metadata title=表\\ソ"),  // a trail byte 5C is a backslash to both
      "",
      "   ",
  };
  // Holds a space and parentheses, which the rewritten script must quote for the shell.
  const std::string renamed = "/home/u/out/x (2).mp4";
  // In the video place a fragment meets another; in the size place it meets the output.
  for (std::string CommandLineInputs::*place :
       {&CommandLineInputs::video, &CommandLineInputs::size})
    for (const std::string& fragment : fragments) {
      CommandLineInputs inputs = PosixInputs(kNoSameFile);
      inputs.converter_path = converter.string();
      // The runner reads this as -acodec and a"c, so the quoting must survive next to every
      // fragment.
      inputs.audio = "-acodec 'a\"c'";
      inputs.*place = fragment;
      inputs.batch = false;
      // The runner form, split by SplitCommandLine, is the reference the script must match.
      const BuiltCommandLine forRunner = BuildCommandLine(inputs);
      // Argument 0 is the converter path, which the printing converter never reports, so it is
      // dropped before comparing.
      const auto runnerArguments = [](const std::string& line) {
        const SplitCommand run = SplitCommandLine(line);
        EXPECT_EQ(run.error, SplitError::None) << line;
        return std::vector<std::string>(run.arguments.begin() + 1, run.arguments.end());
      };

      inputs.batch = true;
      for (const bool new_line : {false, true}) {
        inputs.NewLine = new_line;
        const BuiltCommandLine forScript = BuildCommandLine(inputs);
        EXPECT_EQ(ShellArguments(forScript.command_line), runnerArguments(forRunner.command_line))
            << fragment << ", NewLine " << new_line;
        // A run renames an output after building the command; the script follows.
        EXPECT_EQ(
            ShellArguments(WithOutputPath(forScript, renamed, PathStyle::Posix).command_line),
            runnerArguments(WithOutputPath(forRunner, renamed, PathStyle::Posix).command_line))
            << fragment << ", NewLine " << new_line;
      }
      EXPECT_FALSE(fs::exists(root_ / "pwned")) << fragment;
    }
}
#endif

}  // namespace
}  // namespace morvex
