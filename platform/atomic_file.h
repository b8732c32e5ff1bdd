#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace morvex {

enum class FileMode { Normal, Executable };

// The replacement of one file, in progress. The bytes go to a temporary file beside the
// file that `target` finally names (a symbolic link is followed, so it stays a link and
// what it points to is renewed), and that file replaces the target only on Commit, once
// everything is on disk: a full disk, a crash or a killed program never leaves a truncated
// file, and a failure leaves an existing file as it was. The temporary file has a short
// name of fixed length (".morvex-" six characters ".tmp"), so any valid target name can be
// written, and it is held exclusively while the writer lives, so RemoveStaleTemporariesFor
// in another program never takes it away. An existing target keeps its permissions;
// `Executable` adds the execute bits the umask allows (POSIX only).
class AtomicFileWriter {
public:
  AtomicFileWriter(const std::filesystem::path& target, FileMode mode);
  // Discards the temporary file unless committed.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Each returns false on any failure, and so does everything after one.
  bool Write(std::string_view bytes);
  bool Commit();

private:
  struct Temporary;
  std::unique_ptr<Temporary> temp_;
};

// The whole replacement at once. Returns false on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         FileMode mode = FileMode::Normal);

// Deletes the temporary files that writes of files in the folder of `target` (links
// followed, as the writer does) left behind when they never finished: only regular files
// named exactly as the writer names them, and only those no writer holds any more.
void RemoveStaleTemporariesFor(const std::filesystem::path& target);

}  // namespace morvex
