// Stands in for the converter in the window benchmarks. It writes converter-like text to its
// standard error and a few bytes to its last argument, the output, so that the file counts
// as converted, then exits 0. What it writes is chosen by the environment, which it
// inherits from the window that starts it:
//
//   MORVEX_FAKE_CONVERTER=flood  the banner, a duration line, then progress lines ending in
//                                CR with a log line ending in LF now and then, as fast as
//                                it can, until MORVEX_FAKE_BYTES bytes are written
//                                (default 100,000,000)
//   MORVEX_FAKE_CONVERTER=unbroken
//                                the banner, a duration line, then MORVEX_FAKE_BYTES bytes
//                                (default 32,000,000) without any CR or LF: the encoder's
//                                log lines with blanks for their LFs, or with
//                                MORVEX_FAKE_FILL=progress progress lines with blanks for
//                                their CRs, or with MORVEX_FAKE_FILL=blanks blanks alone
//   MORVEX_FAKE_CONVERTER=crlines
//                                the banner, a duration line, then MORVEX_FAKE_LINES
//                                progress lines (default 1,000,000) each ending in a CR
//                                alone, and no line end after the last
//   MORVEX_FAKE_CONVERTER=quick  (or unset) the banner, a duration line, a few progress
//                                lines and a closing log line: a file converted at once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kDefaultFloodBytes = 100'000'000;
constexpr std::size_t kDefaultUnbrokenBytes = 32'000'000;
constexpr long kDefaultCrLines = 1'000'000;
constexpr std::size_t kChunkBytes = 256 * 1024;
// One log line after this many progress lines, as an encoder's statistics would come.
constexpr int kProgressPerLogLine = 40;
constexpr double kDurationSeconds = 600.0;
constexpr int kQuickProgressLines = 5;

constexpr std::string_view kBanner =
    "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
    "  built with gcc 12 (Debian 12.2.0-14+deb12u1)\n"
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'input.mp4':\n"
    "  Metadata:\n"
    "    major_brand     : isom\n"
    "  Duration: 00:10:00.00, start: 0.000000, bitrate: 1205 kb/s\n"
    "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
    "1280x720, 1070 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
    "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, "
    "128 kb/s (default)\n"
    "Stream mapping:\n"
    "  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\n"
    "  Stream #0:1 -> #0:1 (aac (native) -> aac (native))\n"
    "Press [q] to stop, [?] for help\n"
    "Output #0, mp4, to 'output.mp4':\n";

bool WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDERR_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Writes `value` into `field`, right-aligned: zero-padded or blank-padded.
void PutNumber(char* field, int width, long value, char pad) {
  for (int i = width - 1; i >= 0; --i) {
    field[i] = value > 0 || i == width - 1 ? static_cast<char>('0' + value % 10) : pad;
    value /= 10;
  }
}

// A progress line as the converter prints it, rewritten in place: formatting every line
// anew would make this program, not the window, the bottleneck of the flood.
class ProgressLine {
public:
  ProgressLine() {
    frame_ = text_.find("frame=") + 6;
    size_ = text_.find("size=") + 5;
    time_ = text_.find("time=") + 5;
  }

  // The line for `frame` of a file of kDurationSeconds, `fraction` of which is done.
  std::string_view For(long frame, double fraction) {
    const auto centiseconds = static_cast<long>(fraction * kDurationSeconds * 100);
    const long seconds = centiseconds / 100;
    PutNumber(&text_[frame_], 6, frame, ' ');
    PutNumber(&text_[size_], 8, frame * 5, ' ');
    PutNumber(&text_[time_], 2, seconds / 3600, '0');
    PutNumber(&text_[time_ + 3], 2, seconds / 60 % 60, '0');
    PutNumber(&text_[time_ + 6], 2, seconds % 60, '0');
    PutNumber(&text_[time_ + 9], 2, centiseconds % 100, '0');
    return text_;
  }

private:
  std::string text_ =
      "frame=     0 fps=250 q=28.0 size=       0kB time=00:00:00.00 bitrate=1205.3kbits/s "
      "speed=9.87x    \r";
  std::size_t frame_;
  std::size_t size_;
  std::size_t time_;
};

void AppendLog(std::string& out, long frame) {
  char line[160];
  const int length = std::snprintf(
      line, sizeof line,
      "[libx264 @ 0x55d0c0a3e2c0] frame=%6ld QP=23.41 NAL=2 Slice:P Poc:%ld I:12 P:210 "
      "SKIP:1098 size=1234 bytes\n",
      frame, (frame * 2) % 256);
  out.append(line, static_cast<std::size_t>(length));
}

int Flood(std::size_t total) {
  std::string chunk;
  chunk.reserve(kChunkBytes + 256);
  chunk.append(kBanner);
  std::size_t sent = 0;
  long frame = 0;
  ProgressLine progress;
  while (sent < total) {
    while (chunk.size() < kChunkBytes) {
      ++frame;
      // The position runs from the start to the end of the file over the whole flood.
      const double fraction = static_cast<double>(sent + chunk.size()) / static_cast<double>(total);
      chunk.append(progress.For(frame, std::min(fraction, 1.0)));
      if (frame % kProgressPerLogLine == 0) AppendLog(chunk, frame);
    }
    const std::size_t size = std::min(chunk.size(), total - sent);
    if (!WriteAll(chunk.data(), size)) return 1;
    sent += size;
    chunk.clear();
  }
  return 0;
}

enum class Fill { Text, Progress, Blanks };

// `total` bytes with no line end at all, after the banner: the encoder's log lines, or the
// progress lines, with their line ends made blanks, or blanks alone.
int Unbroken(std::size_t total, Fill fill) {
  if (!WriteAll(kBanner.data(), kBanner.size())) return 1;
  std::string chunk;
  chunk.reserve(kChunkBytes + 256);
  std::size_t sent = 0;
  long frame = 0;
  ProgressLine progress;
  while (sent < total) {
    if (fill == Fill::Blanks) {
      chunk.assign(kChunkBytes, ' ');
    } else {
      chunk.clear();
      while (chunk.size() < kChunkBytes) {
        ++frame;
        const double fraction =
            static_cast<double>(sent + chunk.size()) / static_cast<double>(total);
        if (fill == Fill::Progress) {
          chunk.append(progress.For(frame, std::min(fraction, 1.0)));
        } else {
          AppendLog(chunk, frame);
        }
        chunk.back() = ' ';
      }
    }
    const std::size_t size = std::min(chunk.size(), total - sent);
    if (!WriteAll(chunk.data(), size)) return 1;
    sent += size;
  }
  return 0;
}

// `lines` progress lines, each ending in a CR alone, after the banner.
int CrLines(long lines) {
  std::string chunk;
  chunk.reserve(kChunkBytes + 256);
  chunk.append(kBanner);
  ProgressLine progress;
  for (long frame = 1; frame <= lines; ++frame) {
    chunk.append(progress.For(frame, static_cast<double>(frame) / static_cast<double>(lines)));
    if (chunk.size() >= kChunkBytes || frame == lines) {
      if (!WriteAll(chunk.data(), chunk.size())) return 1;
      chunk.clear();
    }
  }
  return 0;
}

std::size_t SizeFromEnvironment(const char* name, std::size_t fallback) {
  const char* value = std::getenv(name);
  return value == nullptr ? fallback : static_cast<std::size_t>(std::strtoull(value, nullptr, 10));
}

int Quick() {
  std::string text(kBanner);
  ProgressLine progress;
  for (int i = 1; i <= kQuickProgressLines; ++i) {
    text.append(progress.For(i * 3000L, static_cast<double>(i) / kQuickProgressLines));
  }
  text.append(
      "\nvideo:50123kB audio:9378kB subtitle:0kB other streams:0kB global headers:0kB "
      "muxing overhead: 0.212345%\n");
  return WriteAll(text.data(), text.size()) ? 0 : 1;
}

// The converted file: a few bytes, which is all the window looks for.
bool WriteOutput(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fputs("fake", file) >= 0;
  return std::fclose(file) == 0 && written;
}

int Convert() {
  const char* mode = std::getenv("MORVEX_FAKE_CONVERTER");
  const std::string_view chosen = mode == nullptr ? "" : mode;
  if (chosen == "flood") return Flood(SizeFromEnvironment("MORVEX_FAKE_BYTES", kDefaultFloodBytes));
  if (chosen == "unbroken") {
    const char* fill = std::getenv("MORVEX_FAKE_FILL");
    const std::string_view chosenFill = fill == nullptr ? "" : fill;
    return Unbroken(SizeFromEnvironment("MORVEX_FAKE_BYTES", kDefaultUnbrokenBytes),
                    chosenFill == "blanks"     ? Fill::Blanks
                    : chosenFill == "progress" ? Fill::Progress
                                               : Fill::Text);
  }
  if (chosen == "crlines") {
    return CrLines(static_cast<long>(SizeFromEnvironment("MORVEX_FAKE_LINES", kDefaultCrLines)));
  }
  return Quick();
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Convert();
  if (status != 0 || argc < 2) return status;
  return WriteOutput(argv[argc - 1]) ? 0 : 1;
}
