// Stands in for the converter in the window benchmarks. It ignores its arguments and writes
// converter-like text to its standard error, then exits 0. What it writes is chosen by the
// environment, which it inherits from the window that starts it:
//
//   MORVEX_FAKE_CONVERTER=flood  the banner, a duration line, then progress lines ending in
//                                CR with a log line ending in LF now and then, as fast as
//                                it can, until MORVEX_FAKE_BYTES bytes are written
//                                (default 100,000,000)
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

// Appends the progress line for `frame` of a file of kDurationSeconds at 25 fps, where
// `fraction` of the file is done.
void AppendProgress(std::string& out, long frame, double fraction) {
  const double seconds = fraction * kDurationSeconds;
  const int hours = static_cast<int>(seconds / 3600);
  const int minutes = static_cast<int>(seconds / 60) % 60;
  const double rest = seconds - hours * 3600.0 - minutes * 60.0;
  char line[160];
  const int length =
      std::snprintf(line, sizeof line,
                    "frame=%6ld fps=%4.0f q=28.0 size=%8ldkB time=%02d:%02d:%05.2f "
                    "bitrate=%7.1fkbits/s speed=%5.2fx    \r",
                    frame, 250.0, frame * 5, hours, minutes, rest, 1205.3, 9.87);
  out.append(line, static_cast<std::size_t>(length));
}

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
  while (sent < total) {
    while (chunk.size() < kChunkBytes) {
      ++frame;
      // The position runs from the start to the end of the file over the whole flood.
      const double fraction =
          static_cast<double>(sent + chunk.size()) / static_cast<double>(total);
      AppendProgress(chunk, frame, std::min(fraction, 1.0));
      if (frame % kProgressPerLogLine == 0) AppendLog(chunk, frame);
    }
    const std::size_t size = std::min(chunk.size(), total - sent);
    if (!WriteAll(chunk.data(), size)) return 1;
    sent += size;
    chunk.clear();
  }
  return 0;
}

int Quick() {
  std::string text(kBanner);
  for (int i = 1; i <= kQuickProgressLines; ++i) {
    AppendProgress(text, i * 3000L, static_cast<double>(i) / kQuickProgressLines);
  }
  text.append(
      "\nvideo:50123kB audio:9378kB subtitle:0kB other streams:0kB global headers:0kB "
      "muxing overhead: 0.212345%\n");
  return WriteAll(text.data(), text.size()) ? 0 : 1;
}

}  // namespace

int main() {
  const char* mode = std::getenv("MORVEX_FAKE_CONVERTER");
  if (mode != nullptr && std::strcmp(mode, "flood") == 0) {
    std::size_t total = kDefaultFloodBytes;
    if (const char* bytes = std::getenv("MORVEX_FAKE_BYTES")) {
      total = static_cast<std::size_t>(std::strtoull(bytes, nullptr, 10));
    }
    return Flood(total);
  }
  return Quick();
}
