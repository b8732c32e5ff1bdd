#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <string>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <sys/prctl.h>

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

// A socket that takes connections and never says a word, as a stopped bus daemon does.
class MuteSocket {
public:
  MuteSocket() {
    path_ = folder_.filePath(QStringLiteral("bus")).toStdString();
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, 64) != 0)
      path_.clear();
  }
  ~MuteSocket() { close(fd_); }
  MuteSocket(const MuteSocket&) = delete;
  MuteSocket& operator=(const MuteSocket&) = delete;

  // Empty when no socket could be made.
  QString Address() const {
    return path_.empty() ? QString() : QStringLiteral("unix:path=") + QString::fromStdString(path_);
  }

private:
  QTemporaryDir folder_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace morvex
