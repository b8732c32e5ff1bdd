#pragma once

#include <QObject>

namespace morvex {

// Turns the operating system's requests to end the program (SIGTERM, SIGHUP and SIGINT on
// POSIX) into a signal on the window's thread, so that the program can stop its run, kill
// its converter and save its settings instead of dying in the middle of them. Once an
// instance has been made, those signals no longer end the process by themselves; after it
// is gone they are absorbed, the program being on its way out.
class QuitSignals : public QObject {
  Q_OBJECT

public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

signals:
  // Emitted once per request that arrived, with the signal's number.
  void received(int signalNumber);

private:
  void Drain();

  struct Channel;
  Channel* channel_ = nullptr;
};

}  // namespace morvex
