/*
 * Hands out the output names of one run, refusing any name that would write over a listed input,
 * over an earlier row's output, or through a symbolic link. Inputs and taken names are kept as
 * hashes of their spelling keys, and inputs also by file identity. Take and TakeAnother share one
 * search that numbers the candidate until Free accepts it, then record the result as taken.
 */
#include "presets/output_names.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "text/double_byte_scan.h"
#include "text/path_spelling.h"

namespace morvex {

namespace {

std::string Numbered(std::string_view candidate, std::string_view extension, std::size_t number,
                     const CodePage& cp) {
  // The number goes before the extension only when the extension starts at a character boundary,
  // so the second byte of a double-byte character is never split off. With ".mp4" and number 3,
  // "a.mp4" gives "a (3).mp4"; otherwise the number goes at the end.
  std::size_t stem = candidate.size();
  if (candidate.ends_with(extension) &&
      StartsCharacter(candidate, candidate.size() - extension.size(), cp))
    stem -= extension.size();
  std::string name(candidate.substr(0, stem));
  name += " (";
  name += std::to_string(number);
  name += ')';
  name += candidate.substr(stem);
  return name;
}

std::size_t KeyHash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

}  // namespace

OutputNames::OutputNames(PathStyle style, const CodePage& cp) : style_(style), cp_(cp) {}

void OutputNames::ListInput(std::string_view input_path, const SameFileTest& disk) {
  // An input already listed returns at once, so it is looked up on disk once.
  if (!inputs_.insert(KeyHash(PathSpellingKey(input_path, style_, cp_))).second) return;
  if (const std::optional<FileIdentity> file = disk.IdentityOf(input_path))
    input_files_.insert(*file);
}

bool OutputNames::Free(const std::string& path, const SameFileTest& disk, bool vacantOnDisk) const {
  const std::size_t key = KeyHash(PathSpellingKey(path, style_, cp_));
  if (taken_.contains(key) || inputs_.contains(key)) return false;
  if (disk.IsSymbolicLink(path)) return false;
  const std::optional<FileIdentity> file = disk.IdentityOf(path);
  if (!file) return true;
  // With vacantOnDisk, any existing file refuses the name. Otherwise only a listed input's file
  // does, and the converter replaces other files.
  return !vacantOnDisk && !input_files_.contains(*file);
}

std::string OutputNames::TakeFirstFree(std::string_view candidate, std::string_view extension,
                                       const SameFileTest& disk, bool vacantOnDisk) {
  std::string name(candidate);
  // Each number tried is refused by a different listed input, earlier output or entry in
  // the folder, so the search ends.
  for (std::size_t number = 2; !Free(name, disk, vacantOnDisk); ++number)
    name = Numbered(candidate, extension, number, cp_);
  taken_.insert(KeyHash(PathSpellingKey(name, style_, cp_)));
  return name;
}

std::string OutputNames::Take(std::string_view candidate, std::string_view extension,
                              const SameFileTest& disk) {
  return TakeFirstFree(candidate, extension, disk, false);
}

std::string OutputNames::TakeAnother(std::string_view taken, std::string_view extension,
                                     const SameFileTest& disk) {
  return TakeFirstFree(taken, extension, disk, true);
}

BuiltCommandLine OutputNames::Take(BuiltCommandLine built, const SameFileTest& disk) {
  std::string name = Take(built.output_path, built.extension, disk);
  if (name == built.output_path) return built;
  return WithOutputPath(std::move(built), name, style_);
}

}  // namespace morvex
