#include "runner/journal_writer.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/durable_append.h"

namespace morvex {

namespace {

// Below this, a few appended lines are cheaper than a replacement whatever the run's size.
constexpr std::size_t kLeastRewrite = 64 * 1024;

class SystemDisk final : public JournalDisk {
public:
  bool Replace(const std::filesystem::path& file, std::string_view bytes) override {
    return WriteFileAtomically(file, bytes);
  }
  bool Append(const std::filesystem::path& file, std::string_view bytes) override {
    return AppendDurably(file, bytes);
  }
  void Remove(const std::filesystem::path& file) override {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
};

}  // namespace

JournalDisk& SystemJournalDisk() {
  static SystemDisk disk;
  return disk;
}

JournalWriter::JournalWriter(std::filesystem::path file, RunJournal start, JournalDisk& disk,
                             std::function<void()> removed)
    : file_(std::move(file)),
      disk_(disk),
      removed_(std::move(removed)),
      journal_(std::move(start)) {
  // The run as it starts is written by the thread too: the first write is a replacement.
  given_ = 1;
  thread_ = std::thread([this] { Work(); });
}

JournalWriter::~JournalWriter() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void JournalWriter::Change(JournalChange change) {
  {
    const std::lock_guard lock(mutex_);
    if (finish_) return;
    pending_.push_back(std::move(change));
    ++given_;
  }
  wake_.notify_one();
}

void JournalWriter::Finish() {
  {
    const std::lock_guard lock(mutex_);
    finish_ = true;
    ++given_;
  }
  wake_.notify_one();
}

void JournalWriter::Flush() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return done_ == given_; });
}

void JournalWriter::Work() {
  bool first = true;
  bool removed = false;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return first || !pending_.empty() || (finish_ && !removed) || stop_; });
    std::deque<JournalChange> changes = std::move(pending_);
    pending_.clear();
    const bool finish = finish_ && !removed;
    lock.unlock();

    std::uint64_t count = changes.size() + (first ? 1 : 0);
    if (!removed && !finish) Write(std::move(changes));
    if (finish) {
      // Whatever the run still had to say is moot once it ended in a way the program lived
      // through.
      disk_.Remove(file_);
      if (removed_) removed_();
      removed = true;
      ++count;
    }
    first = false;

    lock.lock();
    done_ += count;
    written_.notify_all();
    if (stop_ && pending_.empty() && (!finish_ || removed)) return;
  }
}

void JournalWriter::Write(std::deque<JournalChange> changes) {
  std::string appended;
  for (const JournalChange& change : changes) {
    if (Apply(journal_, change)) appended += ChangeText(change);
  }
  if (!replace_next_ && appended.empty()) return;
  if (!replace_next_ &&
      appended_bytes_ + appended.size() <= std::max(whole_bytes_, kLeastRewrite)) {
    // A failed append may leave a line cut short, after which nothing appended is read:
    // the next write replaces the file.
    if (disk_.Append(file_, appended)) {
      appended_bytes_ += appended.size();
    } else {
      replace_next_ = true;
    }
    return;
  }
  const std::string whole = JournalText(journal_);
  replace_next_ = !disk_.Replace(file_, whole);
  if (!replace_next_) {
    whole_bytes_ = whole.size();
    appended_bytes_ = 0;
  }
}

}  // namespace morvex
