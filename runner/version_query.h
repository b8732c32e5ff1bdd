#pragma once

#include <QObject>
#include <QString>

#include <string>

#include "text/codepage.h"

namespace morvex {

class ProcessRunner;
struct OutputDelivery;

// Asks the converter what it is: one query at a time, its output handed on line by line as
// it comes, and its end told once all of it is in. Nothing waits for it.
class VersionQuery : public QObject {
  Q_OBJECT

public:
  VersionQuery(const CodePage& codePage, QObject* parent);

  ProcessRunner* Runner() const { return runner_; }
  // From Start until the converter has ended and all its output is in.
  bool UnderWay() const { return under_way_; }

  // Runs `commandLine` (code-page bytes). Returns false, doing nothing, while a query is under
  // way or once the program is ending; throws ProcessRunnerError with the system's text when
  // the converter cannot be started.
  bool Start(const std::string& commandLine);
  // The program is ending: a query under way ends now, its converter killed, and its end is
  // not told.
  void Quit();

signals:
  // One text the converter printed, a line of its own.
  void line(const QString& text);
  // The converter has ended and every line is in.
  void answered();

private:
  void Delivered(const OutputDelivery& delivery);
  void Ended();

  ProcessRunner* runner_ = nullptr;
  bool under_way_ = false;
  bool quitting_ = false;
};

}  // namespace morvex
