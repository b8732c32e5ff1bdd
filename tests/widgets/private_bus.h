#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <csignal>

#include <sys/prctl.h>

#include "tests/support/mute_socket.h"

namespace morvex {

// Anyone may own any name and call anything: the bus serves this test alone.
inline constexpr char kBusConfig[] =
    "<busconfig>\n"
    "  <listen>unix:path=%1</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// A message bus of the test's own, so that nothing reaches the machine's own services.
class PrivateBus {
public:
  PrivateBus() {
    // The daemon must not outlive a test that crashes.
    daemon_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  }

  ~PrivateBus() {
    if (daemon_.state() != QProcess::NotRunning) {
      daemon_.kill();
      daemon_.waitForFinished(5000);
    }
  }

  // Starts the daemon and returns its address, or an empty string with `error` set.
  QString Start(QString& error) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
      error = QStringLiteral("dbus-daemon is not installed");
      return {};
    }
    const QString config = folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
      error = QStringLiteral("cannot write ") + config;
      return {};
    }
    file.write(
        QString::fromLatin1(kBusConfig).arg(folder_.filePath(QStringLiteral("socket"))).toUtf8());
    file.close();
    daemon_.setProgram(program);
    daemon_.setArguments({QStringLiteral("--config-file=") + config,
                          QStringLiteral("--print-address"), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile")});
    daemon_.start();
    QByteArray output;
    while (!output.contains('\n') && daemon_.waitForReadyRead(10000)) {
      output += daemon_.readAllStandardOutput();
    }
    if (!output.contains('\n')) {
      error = QStringLiteral("dbus-daemon printed no address: ") +
              QString::fromLocal8Bit(daemon_.readAllStandardError());
      return {};
    }
    return QString::fromUtf8(output.left(output.indexOf('\n')));
  }

private:
  QTemporaryDir folder_;
  QProcess daemon_;
};

// A mute socket in a folder of its own, its address as Qt text.
class MuteBus {
public:
  QString Address() const { return QString::fromStdString(socket_.Address()); }

private:
  QTemporaryDir folder_;
  MuteSocket socket_{folder_.filePath(QStringLiteral("bus")).toStdString()};
};

}  // namespace morvex
