#pragma once

#include <QObject>

namespace morvex {

// Starts a converter and hands its console output to the window. Ready means no converter
// is attached; waiting means one was started and has not yet been fully collected.
class ProcessRunner : public QObject {
  Q_OBJECT

public:
  enum class ProcessState { psReady = 0, psRunning = 1, psWaiting = 2 };

  using QObject::QObject;

  ProcessState State() const { return state_; }

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

private:
  ProcessState state_ = ProcessState::psReady;
  int tag_ = 0;
};

}  // namespace morvex
