/*
 * Runs a local event loop until a precise one-shot timer quits it; non-positive waits return at
 * once.
 */
#include "app/wait_with_messages.h"

#include <QEventLoop>
#include <QTimer>

namespace morvex {

void WaitWithMessages(int ms) {
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace morvex
