#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "platform/bus_worker.h"
#include "platform/power_login_manager.h"
#include "platform/process_start.h"
#include "platform/sleep_login_manager.h"
#include "private_bus.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "run_to_end.h"
#include "runner/process_runner.h"
#include "tests/support/held_worker.h"

using namespace morvex;

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

// How the stand-in login manager answers the power requests and lock requests.
enum class Manner {
  Current,       // knows the skip-inhibitors flag, hands out locks
  Systemd252,    // refuses the flag as an invalid argument
  Silent,        // never answers them at all
  Refusing,      // denies locks and power requests, as when the authorization policy says no
  Misanswering,  // answers a lock request without a descriptor
};

}  // namespace

Q_DECLARE_METATYPE(Manner)
Q_DECLARE_METATYPE(morvex::PowerAction)

// Stands in for systemd-logind's manager object and notes every request it gets, as
// "Method(argument)". It runs on a thread of its own, because the requests block the
// test's thread until they are answered.
class StandInManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
  explicit StandInManager(Manner manner) : manner_(manner) {}

  ~StandInManager() override {
    for (const int end : kept_ends_) close(end);
  }

public slots:
  void PowerOff(bool interactive) { TakePlain(QStringLiteral("PowerOff"), interactive); }
  void Suspend(bool interactive) { TakePlain(QStringLiteral("Suspend"), interactive); }
  void Hibernate(bool interactive) { TakePlain(QStringLiteral("Hibernate"), interactive); }
  void PowerOffWithFlags(qulonglong flags) {
    TakeFlags(QStringLiteral("PowerOffWithFlags"), flags);
  }
  void SuspendWithFlags(qulonglong flags) { TakeFlags(QStringLiteral("SuspendWithFlags"), flags); }
  void HibernateWithFlags(qulonglong flags) {
    TakeFlags(QStringLiteral("HibernateWithFlags"), flags);
  }

  // A lock is one end of a socket pair: the stand-in keeps the other end and sees the
  // holder let go when every copy of the handed end is closed.
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                  const QString& mode) {
    Take(QStringLiteral("Inhibit(%1, %2, %3, %4)").arg(what, who, why, mode));
    switch (manner_) {
      case Manner::Silent:
        return {};
      case Manner::Refusing:
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Permission denied"));
        return {};
      case Manner::Misanswering:
        setDelayedReply(true);
        connection().send(message().createReply(QStringLiteral("no descriptor")));
        return {};
      case Manner::Current:
      case Manner::Systemd252:
        break;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      sendErrorReply(QDBusError::Failed, QString::fromLocal8Bit(std::strerror(errno)));
      return {};
    }
    kept_ends_.push_back(ends[0]);
    struct stat handed_end {};
    fstat(ends[1], &handed_end);
    handed_ << QStringLiteral("socket:[%1]").arg(handed_end.st_ino);
    const QDBusUnixFileDescriptor handed(ends[1]);  // holds a copy of its own
    close(ends[1]);
    return handed;
  }

  // Not part of logind: lets the test read what arrived. Calls from one sender arrive in
  // order, so this answer comes after every request made before it.
  QStringList TakenRequests() const { return taken_; }

  // Not part of logind: how many of the locks handed out are still held by someone.
  int OpenLocks() const {
    int open = 0;
    for (const int end : kept_ends_) {
      pollfd watched{end, POLLIN, 0};
      if (poll(&watched, 1, 0) == 0) ++open;
    }
    return open;
  }

  // Not part of logind: the handed-out locks as a holder's /proc/<pid>/fd links show them.
  QStringList HandedLocks() const { return handed_; }

private:
  void TakePlain(const QString& method, bool interactive) {
    Take(method + (interactive ? QStringLiteral("(true)") : QStringLiteral("(false)")));
    RefuseIfPolicySaysSo();
  }

  void TakeFlags(const QString& method, qulonglong flags) {
    Take(QStringLiteral("%1(0x%2)").arg(method).arg(flags, 0, 16));
    if (manner_ == Manner::Systemd252) {
      sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Invalid flags parameter"));
    }
    RefuseIfPolicySaysSo();
  }

  // What logind answers when polkit will not allow it without asking.
  void RefuseIfPolicySaysSo() {
    if (manner_ != Manner::Refusing) return;
    sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
                   QStringLiteral("Interactive authentication required."));
  }

  void Take(const QString& request) {
    taken_ << request;
    if (manner_ == Manner::Silent) setDelayedReply(true);
  }

  Manner manner_;
  QStringList taken_;
  std::vector<int> kept_ends_;
  QStringList handed_;
};

namespace {

// A stand-in manager served under logind's name on the private bus while this lives.
class ServedManager {
public:
  ServedManager(const QString& address, Manner manner)
      : name_(QStringLiteral("stand-in-%1").arg(++served_)),
        manager_(std::make_unique<StandInManager>(manner)) {
    manager_->moveToThread(&thread_);
    thread_.start();
    connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, name_));
    serving_ =
        connection_->registerObject(kPath, manager_.get(), QDBusConnection::ExportAllSlots) &&
        connection_->registerService(kService);
  }

  ~ServedManager() {
    connection_->unregisterService(kService);
    connection_->unregisterObject(kPath);
    connection_.reset();
    QDBusConnection::disconnectFromBus(name_);
    thread_.quit();
    thread_.wait();
  }

  bool Serving() const { return serving_; }

private:
  static inline int served_ = 0;
  QString name_;
  QThread thread_;
  std::unique_ptr<StandInManager> manager_;
  std::unique_ptr<QDBusConnection> connection_;
  bool serving_ = false;
};

// Short, so that the test does not sit long in front of a manager that never answers.
constexpr int kTimeoutMs = 500;

const QString kInhibit = QStringLiteral("Inhibit(sleep:idle, morvex, 動画ファイルを変換中, block)");

// Where no bus listens: connecting there stands for a machine without a system bus.
QString MissingBusAddress() {
  return QStringLiteral("unix:path=") +
         QDir(QDir::tempPath()).filePath(QStringLiteral("morvex-no-bus"));
}

// What this process's descriptors refer to, as /proc shows them ("socket:[1234]").
QStringList OwnDescriptors() {
  QStringList targets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error) targets << QString::fromStdString(target.string());
  }
  return targets;
}

}  // namespace

class PowerRequestsTest : public QObject {
  Q_OBJECT

private:
  PrivateBus bus_;
  QString address_;
  const QString client_name_ = QStringLiteral("requests");

  QDBusConnection Client() const { return QDBusConnection(client_name_); }

  // Makes the request and waits for its answer, which must come without the caller waiting
  // for it: the request is made while `worker`, which does the asking, is held, and a wait
  // on the bus in the caller itself would last the whole deadline.
  static QString Ask(BusWorker& worker, PowerRequests& requests, PowerAction action, bool force) {
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answered = answer->get_future();
    HeldWorker held(worker);
    QElapsedTimer asking;
    asking.start();
    requests.Request(action, force,
                     [answer](const std::string& refusal) { answer->set_value(refusal); });
    if (!held.Release() || asking.elapsed() >= kTimeoutMs)
      return QStringLiteral("(the request held the caller)");
    if (answered.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
      return QStringLiteral("(no answer at all)");
    return QString::fromStdString(answered.get());
  }

  // A lock asker on a worker of its own.
  static LoginManagerSleepBlocker Blocker(const QString& address) {
    return LoginManagerSleepBlocker(std::make_shared<BusWorker>(), address.toStdString(),
                                    std::chrono::milliseconds(kTimeoutMs));
  }

  QStringList TakenRequests() {
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                            QStringLiteral("TakenRequests"));
    const QDBusReply<QStringList> reply = Client().call(ask, QDBus::Block, 5000);
    return reply.isValid() ? reply.value() : QStringList{reply.error().message()};
  }

  template <typename T>
  T AskStandIn(const QString& method, T unanswered) {
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    const QDBusReply<T> reply = Client().call(ask, QDBus::Block, 5000);
    return reply.isValid() ? reply.value() : unanswered;
  }

  int OpenLocks() { return AskStandIn(QStringLiteral("OpenLocks"), -1); }
  QStringList HandedLocks() { return AskStandIn(QStringLiteral("HandedLocks"), QStringList{}); }

private slots:
  void initTestCase() {
    QString error;
    address_ = bus_.Start(error);
    QVERIFY2(!address_.isEmpty(), qPrintable(error));
    QVERIFY2(QDBusConnection::connectToBus(address_, client_name_).isConnected(),
             qPrintable(Client().lastError().message()));
  }

  void cleanupTestCase() { QDBusConnection::disconnectFromBus(client_name_); }

  void reachesTheLoginManager_data() {
    QTest::addColumn<Manner>("manner");
    QTest::addColumn<PowerAction>("action");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("reason");

    struct Row {
      const char* name;
      Manner manner;
      PowerAction action;
      bool force;
      QStringList expected;
      QString reason = {};  // why the request was not taken; empty: it was
    };
    const QString noAnswer = QStringLiteral("ログインマネージャーから応答がありません");
    const QString refused = QStringLiteral("Interactive authentication required.");
    const Row rows[] = {
        {"power off", Manner::Current, PowerAction::PowerOff, false, {"PowerOff(false)"}},
        {"suspend", Manner::Current, PowerAction::Suspend, false, {"Suspend(false)"}},
        {"hibernate", Manner::Current, PowerAction::Hibernate, false, {"Hibernate(false)"}},
        {"forced power off",
         Manner::Current,
         PowerAction::PowerOff,
         true,
         {"PowerOffWithFlags(0x10)"}},
        {"forced suspend", Manner::Current, PowerAction::Suspend, true, {"SuspendWithFlags(0x10)"}},
        {"forced hibernate",
         Manner::Current,
         PowerAction::Hibernate,
         true,
         {"HibernateWithFlags(0x10)"}},
        // An older logind refuses the flag; the plain request follows.
        {"systemd 252, power off",
         Manner::Systemd252,
         PowerAction::PowerOff,
         false,
         {"PowerOff(false)"}},
        {"systemd 252, forced power off",
         Manner::Systemd252,
         PowerAction::PowerOff,
         true,
         {"PowerOffWithFlags(0x10)", "PowerOff(false)"}},
        {"systemd 252, forced suspend",
         Manner::Systemd252,
         PowerAction::Suspend,
         true,
         {"SuspendWithFlags(0x10)", "Suspend(false)"}},
        {"systemd 252, forced hibernate",
         Manner::Systemd252,
         PowerAction::Hibernate,
         true,
         {"HibernateWithFlags(0x10)", "Hibernate(false)"}},
        // No answer in time: the request may be under way, so it is not asked again, and
        // the caller is not kept waiting; the user hears that no answer came.
        {"silent, suspend",
         Manner::Silent,
         PowerAction::Suspend,
         false,
         {"Suspend(false)"},
         noAnswer},
        {"silent, forced power off",
         Manner::Silent,
         PowerAction::PowerOff,
         true,
         {"PowerOffWithFlags(0x10)"},
         noAnswer},
        // The authorization policy says no, and the user is told in its words.
        {"refused power off",
         Manner::Refusing,
         PowerAction::PowerOff,
         false,
         {"PowerOff(false)"},
         refused},
        {"refused forced hibernate",
         Manner::Refusing,
         PowerAction::Hibernate,
         true,
         {"HibernateWithFlags(0x10)", "Hibernate(false)"},
         refused},
    };
    for (const Row& row : rows) {
      QTest::newRow(row.name) << row.manner << row.action << row.force << row.expected
                              << row.reason;
    }
  }

  void reachesTheLoginManager() {
    QFETCH(Manner, manner);
    QFETCH(PowerAction, action);
    QFETCH(bool, force);
    QFETCH(QStringList, expected);
    QFETCH(QString, reason);

    const ServedManager served(address_, manner);
    QVERIFY2(served.Serving(), "the stand-in could not take the login manager's name");
    const auto worker = std::make_shared<BusWorker>();
    LoginManagerPowerRequests requests(worker, address_.toStdString(),
                                       std::chrono::milliseconds(kTimeoutMs));
    QVERIFY(requests.EnablePrivilege());
    QCOMPARE(Ask(*worker, requests, action, force), reason);
    QCOMPARE(TakenRequests(), expected);
  }

  // Without a login manager, without a bus at all (a machine with no system bus), or with a
  // bus that never answers (a stopped daemon), the request comes back with the reason, and
  // the caller never waits for it.
  void returnsWhenNobodyListens_data() {
    QTest::addColumn<QString>("bus");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("reason");
    const QString noManager =
        QStringLiteral("ログインマネージャー (systemd-logind) が見つかりません");
    const QString noBus = QStringLiteral("システムバスに接続できません");
    QTest::newRow("no manager") << "private" << false << noManager;
    QTest::newRow("no manager, forced") << "private" << true << noManager;
    QTest::newRow("no bus") << "missing" << false << noBus;
    QTest::newRow("no bus, forced") << "missing" << true << noBus;
    QTest::newRow("mute bus") << "mute" << false << noBus;
    QTest::newRow("mute bus, forced") << "mute" << true << noBus;
  }

  void returnsWhenNobodyListens() {
    QFETCH(QString, bus);
    QFETCH(bool, force);
    QFETCH(QString, reason);

    MuteBus mute;
    const QString address = bus == QStringLiteral("private") ? address_
                            : bus == QStringLiteral("mute")  ? mute.Address()
                                                             : MissingBusAddress();
    const auto worker = std::make_shared<BusWorker>();
    LoginManagerPowerRequests requests(worker, address.toStdString(),
                                       std::chrono::milliseconds(kTimeoutMs));
    QCOMPARE(Ask(*worker, requests, PowerAction::PowerOff, force), reason);
  }

  // However often a run asks, it holds one lock, kept in this process until released.
  void holdsOneLockUntilReleased() {
    const ServedManager served(address_, Manner::Current);
    QVERIFY2(served.Serving(), "the stand-in could not take the login manager's name");
    LoginManagerSleepBlocker blocker = Blocker(address_);
    QVERIFY(!blocker.Holding());

    blocker.Hold();
    blocker.Hold();
    QTRY_VERIFY(blocker.Holding());
    QCOMPARE(TakenRequests(), QStringList{kInhibit});
    QCOMPARE(OpenLocks(), 1);
    const QStringList handed = HandedLocks();
    QCOMPARE(handed.size(), 1);
    QVERIFY(OwnDescriptors().contains(handed.front()));

    // Every copy of the lock has to go, or the manager goes on holding sleep back.
    blocker.Release();
    QVERIFY(!blocker.Holding());
    QTRY_COMPARE(OpenLocks(), 0);

    // The next run takes a lock of its own.
    blocker.Hold();
    QTRY_VERIFY(blocker.Holding());
    QCOMPARE(TakenRequests(), (QStringList{kInhibit, kInhibit}));
    QCOMPARE(OpenLocks(), 1);
    blocker.Release();
    blocker.Release();
    QVERIFY(!blocker.Holding());
    QTRY_COMPARE(OpenLocks(), 0);
  }

  // A batch run holds one lock from its first row to its end, and lets go before the end
  // action, which may itself ask for sleep.
  void aRunHoldsOneLockUntilItsEnd() {
    const ServedManager served(address_, Manner::Current);
    QVERIFY2(served.Serving(), "the stand-in could not take the login manager's name");
    LoginManagerSleepBlocker awake = Blocker(address_);
    ProgramFolder folder;
    // Each row lasts long enough for the lock, asked for on the bus worker, to come.
    QVERIFY(folder.Write(QStringLiteral("ffmpeg"),
                         "#!/bin/sh\nprintf 'frame=1\\r' >&2\nsleep 0.5\nprintf 'frame=2\\r' >&2\n"
                         "for output; do :; done\nprintf x > \"$output\"\n",
                         true));
    QVERIFY(folder.Write(QStringLiteral("setting.ini"), kOnePresetEach));
    struct : RecordingDialogs {
      std::function<void()> showing;
      void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                       MessageIcon icon) override {
        showing();
        RecordingDialogs::ShowMessage(parent, text, title, icon);
      }
    } dialogs;
    MainWindowEnvironment environment = folder.Environment(dialogs);
    environment.awake = &awake;
    TestMainWindow form(environment);
    form.JvDirectoryEdit1->setText(folder.Path());
    form.AddFiles({QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi")});
    QList<int> locksDuringRows;
    connect(form.JvCreateProcess1, &ProcessRunner::Read, this,
            [&] { locksDuringRows << OpenLocks(); });
    dialogs.showing = [&] { locksDuringRows << OpenLocks(); };
    QVERIFY(RunToEnd(form));
    QVERIFY(!locksDuringRows.isEmpty());
    // Asked for as the run starts, the lock comes without holding the run back, and stays
    // until the end.
    const QList<int> rows = locksDuringRows.mid(0, locksDuringRows.size() - 1);
    QVERIFY2(std::is_sorted(rows.cbegin(), rows.cend()), "the lock was let go during the run");
    QCOMPARE(rows.constLast(), 1);
    QCOMPARE(locksDuringRows.constLast(), 0);  // the end message: released by then
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(TakenRequests(), QStringList{kInhibit});
    QTRY_COMPARE(OpenLocks(), 0);
  }

  void destructionReleases() {
    const ServedManager served(address_, Manner::Current);
    QVERIFY2(served.Serving(), "the stand-in could not take the login manager's name");
    {
      LoginManagerSleepBlocker blocker = Blocker(address_);
      blocker.Hold();
      QTRY_VERIFY(blocker.Holding());
      QCOMPARE(OpenLocks(), 1);
    }
    QTRY_COMPARE(OpenLocks(), 0);
  }

  // A converter started during the run must not carry the lock past the run's end.
  void convertersDoNotInheritTheLock() {
    const ServedManager served(address_, Manner::Current);
    QVERIFY2(served.Serving(), "the stand-in could not take the login manager's name");
    LoginManagerSleepBlocker blocker = Blocker(address_);
    blocker.Hold();
    QTRY_VERIFY(blocker.Holding());
    const QStringList handed = HandedLocks();
    QCOMPARE(handed.size(), 1);
    QVERIFY(OwnDescriptors().contains(handed.front()));

    QProcess converter;
    QCOMPARE(PrepareProcess(converter, "ls -l /proc/self/fd", CodePage::Utf8(), ConsoleOptions{}),
             QString());
    converter.start();
    QVERIFY2(converter.waitForFinished(10000), qPrintable(converter.errorString()));
    const QString listing = QString::fromLocal8Bit(converter.readAll());
    // The pipes to this process show that the listing is the child's own descriptors.
    QVERIFY2(listing.contains(QStringLiteral("pipe:[")), qPrintable(listing));
    QVERIFY2(!listing.contains(handed.front()), qPrintable(listing));
  }

  // Whatever goes wrong, Hold comes back at once without a lock and the run goes on: also
  // with a bus that takes the connection and never says a word (a stopped daemon).
  void goesOnWithoutALock_data() {
    QTest::addColumn<QString>("bus");
    QTest::addColumn<bool>("served");
    QTest::addColumn<Manner>("manner");
    QTest::newRow("no bus") << "missing" << false << Manner::Current;
    QTest::newRow("mute bus") << "mute" << false << Manner::Current;
    QTest::newRow("no manager") << "private" << false << Manner::Current;
    QTest::newRow("refused") << "private" << true << Manner::Refusing;
    QTest::newRow("no answer") << "private" << true << Manner::Silent;
    QTest::newRow("no descriptor") << "private" << true << Manner::Misanswering;
  }

  void goesOnWithoutALock() {
    QFETCH(QString, bus);
    QFETCH(bool, served);
    QFETCH(Manner, manner);

    const auto stand_in = served ? std::make_unique<ServedManager>(address_, manner) : nullptr;
    if (stand_in) QVERIFY2(stand_in->Serving(), "the stand-in could not take the name");
    MuteBus mute;
    const QString address = bus == QStringLiteral("private") ? address_
                            : bus == QStringLiteral("mute")  ? mute.Address()
                                                             : MissingBusAddress();
    auto worker = std::make_shared<BusWorker>();
    {
      LoginManagerSleepBlocker blocker(worker, address.toStdString(),
                                       std::chrono::milliseconds(kTimeoutMs));
      {
        // Asked while the worker is held: the caller goes on without the bus, and a wait on
        // the bus in the caller itself would last the whole deadline.
        HeldWorker held(*worker);
        QElapsedTimer asked;
        asked.start();
        blocker.Hold();
        QVERIFY2(held.Release() && asked.elapsed() < kTimeoutMs,
                 "asking for the lock held the caller");
      }
      QVERIFY(worker->WaitIdle(std::chrono::seconds(20)));
      QVERIFY(!blocker.Holding());
      blocker.Release();
      QVERIFY(!blocker.Holding());
    }
    if (stand_in) {
      QCOMPARE(TakenRequests(), QStringList{kInhibit});
      QCOMPARE(OpenLocks(), 0);
    }
    // A worker waiting on a bus lets the program end at once.
    LoginManagerSleepBlocker waiting(worker, mute.Address().toStdString(), std::chrono::hours(1));
    waiting.Hold();
    QElapsedTimer ending;
    ending.start();
    worker.reset();
    QVERIFY2(ending.elapsed() < 5000, "the bus held the worker's end");
  }
};

QTEST_MAIN(PowerRequestsTest)
#include "power_requests_test.moc"
