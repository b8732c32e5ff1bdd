/*
 * Keeps the journal file current from the writer's own thread. Change and Finish count their work
 * in given_ under the mutex; Work writes each batch unlocked and adds it to done_; Flush waits for
 * the two counts to meet. The start goes down whole through Replace and later changes through
 * Append, and a failed write stays in unwritten_ for the next batch.
 */
#include "runner/journal_writer.h"

#include <system_error>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/durable_append.h"

namespace morvex {

namespace {

class SystemDisk final : public JournalDisk {
public:
  bool Replace(const std::filesystem::path& file, const RunJournal& journal) override {
    AtomicFileWriter writer(file, FileMode::Normal);
    return WriteJournalText(journal,
                            [&writer](std::string_view piece) { return writer.Write(piece); }) &&
           writer.Commit();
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
    : file_(std::move(file)), disk_(disk), removed_(std::move(removed)), start_(std::move(start)) {
  // The run as it starts is written by the thread too: the first write is a replacement.
  given_ = 1;
  // Started last, once every member the thread reads has been set.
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
    // The first pass runs without waiting so that the start gets written; once the file is
    // removed, Finish no longer wakes the thread.
    wake_.wait(lock, [&] { return first || !pending_.empty() || (finish_ && !removed) || stop_; });
    std::deque<JournalChange> changes = std::move(pending_);
    pending_.clear();
    const bool finish = finish_ && !removed;
    lock.unlock();

    // Changes dropped because of Finish are counted too, so done_ still meets given_: with two
    // changes and Finish given before the first pass, given_ is 4, and this pass adds 2 + 1 + 1.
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
    // Returns only once nothing given is left, so the destructor's join waits for everything to be
    // written.
    if (stop_ && pending_.empty() && (!finish_ || removed)) return;
  }
}

void JournalWriter::Write(std::deque<JournalChange> changes) {
  for (const JournalChange& change : changes) unwritten_ += ChangeText(change);
  if (start_) {
    if (!disk_.Replace(file_, *start_)) return;
    start_.reset();
    // The file was replaced whole, so no cut-short line is left to close.
    cut_short_ = false;
  }
  if (unwritten_.empty()) return;
  if (cut_short_) unwritten_.insert(unwritten_.begin(), '\n');
  cut_short_ = !disk_.Append(file_, unwritten_);
  if (cut_short_) {
    // The line end is taken off again, so the next try does not add a second one.
    if (unwritten_.front() == '\n') unwritten_.erase(unwritten_.begin());
    return;
  }
  unwritten_.clear();
  unwritten_.shrink_to_fit();
}

}  // namespace morvex
