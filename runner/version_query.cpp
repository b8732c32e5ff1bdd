/*
 * Runs the converter through one ProcessRunner, passes each output it delivers on as a decoded
 * `line`, and turns the runner's ready into `answered`. under_way_ refuses a second Start and
 * makes `answered` fire once per query, while quitting_ silences output and refuses any later
 * Start.
 */
#include "runner/version_query.h"

#include "runner/process_runner.h"

namespace morvex {

VersionQuery::VersionQuery(const CodePage& codePage, QObject* parent) : QObject(parent) {
  runner_ = new ProcessRunner(codePage, this);
  runner_->setObjectName(QStringLiteral("JvCreateProcess2"));
  connect(runner_, &ProcessRunner::Read, this, &VersionQuery::Delivered);
  connect(runner_, &ProcessRunner::ready, this, &VersionQuery::Ended);
}

bool VersionQuery::Start(const std::string& commandLine) {
  if (under_way_ || quitting_ || runner_->State() != ProcessRunner::ProcessState::psReady)
    return false;
  runner_->SetCommandLine(commandLine);
  runner_->Run();
  under_way_ = true;
  return true;
}

void VersionQuery::Quit() {
  quitting_ = true;
  // Cleared before Terminate, so the ready that follows the kill reaches Ended and is not told as
  // an answer.
  under_way_ = false;
  if (runner_->State() != ProcessRunner::ProcessState::psReady) runner_->Terminate();
}

void VersionQuery::Delivered(const OutputDelivery& delivery) {
  if (!quitting_) emit line(runner_->Decode(delivery.text));
}

void VersionQuery::Ended() {
  if (!under_way_) return;
  under_way_ = false;
  emit answered();
}

}  // namespace morvex
