// Loads large settings files the way the program does at start, and measures it.
//
//   morvex_ini_load_bench [RUNS]
//       A morvex.ini of 100,000 sections, and one with a section of 100,000 keys, each
//       loaded RUNS times (default 5) from a temporary folder; then a few reads. Prints the
//       median milliseconds of each.
//
// Results are printed for people, and once more as "RESULT name=value" lines for scripts.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/ini_file_storage.h"
#include "text/codepage.h"

using namespace morvex;
namespace fs = std::filesystem;

namespace {

constexpr int kCount = 100'000;
constexpr int kDefaultRuns = 5;

void Result(const char* name, double value) {
  std::printf("RESULT %s=%.3f\n", name, value);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Sections shaped like the window placements the program stores.
std::string ManySections() {
  std::string text;
  for (int i = 0; i < kCount; ++i) {
    const std::string n = std::to_string(i);
    text += "[Form" + n + "]\r\nFormVersion=0\r\nShowCmd=1\r\nFlags=0\r\nPixelsPerInch=96\r\n" +
            "NormPos=" + n + ",10,640,480\r\n\r\n";
  }
  return text;
}

std::string ManyKeys() {
  std::string text = "[morvex]\r\n";
  for (int i = 0; i < kCount; ++i) text += "Key" + std::to_string(i) + "=value\r\n";
  return text;
}

// Median milliseconds of loading `path` into a fresh store, checked by reading `keyPath`.
double LoadMs(const fs::path& path, int runs, const std::string& keyPath) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    IniFileStorage store(CodePage::Utf8());
    store.Load(path);
    const bool found = store.HasKey(keyPath);
    const auto end = std::chrono::steady_clock::now();
    if (!found) throw std::runtime_error("the loaded file lacks " + keyPath);
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    const fs::path folder =
        fs::temp_directory_path() / ("morvex-ini-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "sections.ini", std::ios::binary) << ManySections();
    std::ofstream(folder / "keys.ini", std::ios::binary) << ManyKeys();

    const std::string last = std::to_string(kCount - 1);
    const double sections_ms = LoadMs(folder / "sections.ini", runs, "form" + last + "\\NormPos");
    const double keys_ms = LoadMs(folder / "keys.ini", runs, "MORVEX\\key" + last);
    fs::remove_all(folder);

    std::printf("morvex.ini of %d sections (%d keys each): median load %.1f ms of %d runs\n",
                kCount, 5, sections_ms, runs);
    std::printf("morvex.ini of one section of %d keys: median load %.1f ms of %d runs\n", kCount,
                keys_ms, runs);
    Result("ini_load_100k_sections_ms", sections_ms);
    Result("ini_load_100k_keys_ms", keys_ms);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ini_load_bench: %s\n", error.what());
    return 1;
  }
}
