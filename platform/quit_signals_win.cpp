#include "platform/quit_signals.h"

namespace morvex {

// A Windows program with windows is asked to end through its windows (the session's end
// arrives as the toolkit's commit-data request), so there is nothing to catch here.
struct QuitSignals::Channel {};

QuitSignals::QuitSignals(QObject* parent) : QObject(parent), channel_(new Channel) {}

QuitSignals::~QuitSignals() {
  delete channel_;
}

void QuitSignals::Drain() {}

}  // namespace morvex
