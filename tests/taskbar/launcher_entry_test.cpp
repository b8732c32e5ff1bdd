#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "platform/bus_worker.h"
#include "platform/launcher_entry_progress.h"
#include "private_bus.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "run_to_end.h"
#include "tests/support/held_worker.h"

using namespace morvex;

namespace {

const QString kInterface = QString::fromLatin1(LauncherEntryProgress::kInterface);
const QString kSignal = QString::fromLatin1(LauncherEntryProgress::kSignal);

// A converter that reports a duration of four seconds and two positions, then writes its
// output.
const char kFakeConverter[] =
    "#!/bin/sh\n"
    "printf '  Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s\\n' >&2\n"
    "printf 'frame=1 time=00:00:01.00 bitrate=1\\r' >&2\n"
    "printf 'frame=2 time=00:00:04.00 bitrate=1\\r' >&2\n"
    "for output; do :; done\n"
    "printf x > \"$output\"\n";

// One update as a dock reads it.
struct Update {
  QString path;
  QString signature;
  QString application;
  QVariantMap properties;

  bool Visible() const { return properties.value(QStringLiteral("progress-visible")).toBool(); }
  double Progress() const { return properties.value(QStringLiteral("progress"), -1.0).toDouble(); }
};

}  // namespace

// Listens on the bus as a dock does and notes every launcher-entry update, from anyone.
class UpdateRecorder : public QObject {
  Q_OBJECT

public:
  explicit UpdateRecorder(const QDBusConnection& bus) : bus_(bus) {
    listening_ =
        bus_.connect(QString(), QString(), kInterface, kSignal, this, SLOT(Take(QDBusMessage)));
    // Requests from one connection are handled in order: once this is answered, the bus
    // routes the updates here.
    bus_.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
  }

  ~UpdateRecorder() override {
    bus_.disconnect(QString(), QString(), kInterface, kSignal, this, SLOT(Take(QDBusMessage)));
  }

  bool Listening() const { return listening_; }
  QList<Update> updates;

public slots:
  void Take(const QDBusMessage& message) {
    Update update{message.path(), message.signature(), {}, {}};
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 2) {
      update.application = arguments[0].toString();
      update.properties = qdbus_cast<QVariantMap>(arguments[1]);
    }
    updates << update;
  }

private:
  QDBusConnection bus_;
  bool listening_ = false;
};

class LauncherEntryTest : public QObject {
  Q_OBJECT

private:
  PrivateBus bus_;
  QString address_;
  const QString listener_name_ = QStringLiteral("listener");

  LauncherEntryProgress Sender() const {
    return LauncherEntryProgress(std::make_shared<BusWorker>(), address_.toStdString());
  }
  QDBusConnection Listener() const { return QDBusConnection(listener_name_); }

private slots:
  void initTestCase() {
    QString error;
    address_ = bus_.Start(error);
    QVERIFY2(!address_.isEmpty(), qPrintable(error));
    QVERIFY(QDBusConnection::connectToBus(address_, listener_name_).isConnected());
  }

  void cleanupTestCase() { QDBusConnection::disconnectFromBus(listener_name_); }

  void updatesAsDocksReadThem() {
    UpdateRecorder recorder(Listener());
    QVERIFY(recorder.Listening());
    LauncherEntryProgress entry = Sender();
    entry.Show(0.25);
    entry.Clear();
    QTRY_COMPARE(recorder.updates.size(), 2);
    for (const Update& update : recorder.updates) {
      QCOMPARE(update.path, QStringLiteral("/com/canonical/unity/launcherentry/morvex"));
      QCOMPARE(update.signature, QStringLiteral("sa{sv}"));
      QCOMPARE(update.application, QStringLiteral("application://morvex.desktop"));
    }
    const QVariantMap shown = recorder.updates[0].properties;
    QCOMPARE(shown.value(QStringLiteral("progress")).metaType(), QMetaType::fromType<double>());
    QCOMPARE(shown.value(QStringLiteral("progress")).toDouble(), 0.25);
    QCOMPARE(shown.value(QStringLiteral("progress-visible")), QVariant(true));
    QCOMPARE(recorder.updates[1].properties,
             (QVariantMap{{QStringLiteral("progress-visible"), false}}));
  }

  // A run of two files: the entry rises from nothing to all, and loses its progress at
  // the end.
  void aRunRisesAndEnds() {
    UpdateRecorder recorder(Listener());
    QVERIFY(recorder.Listening());
    LauncherEntryProgress entry = Sender();
    ProgramFolder folder;
    QVERIFY(folder.Write(QStringLiteral("ffmpeg"), kFakeConverter, true));
    QVERIFY(folder.Write(QStringLiteral("setting.ini"), kOnePresetEach));
    RecordingDialogs dialogs;
    MainWindowEnvironment environment = folder.Environment(dialogs);
    environment.taskbar = &entry;
    TestMainWindow form(environment);
    form.JvDirectoryEdit1->setText(folder.Path());
    form.AddFiles({QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi")});
    QVERIFY(RunToEnd(form));
    QCOMPARE(dialogs.messages.size(), 1);  // the end of the run
    QTRY_VERIFY(!recorder.updates.isEmpty() && !recorder.updates.constLast().Visible());

    const QList<Update> shown = recorder.updates.mid(0, recorder.updates.size() - 1);
    QVERIFY2(shown.size() >= 3, "the start, the first file done and the second done");
    QList<double> values;
    for (const Update& update : shown) {
      QVERIFY(update.Visible());
      values << update.Progress();
    }
    QVERIFY2(std::is_sorted(values.cbegin(), values.cend()), "the progress never goes back");
    QCOMPARE(values.constFirst(), 0.0);
    QVERIFY(values.contains(0.5));
    QCOMPARE(values.constLast(), 1.0);
  }

  // Without a bus, or with one that never answers, the entry shows nothing, says nothing
  // and keeps nobody waiting: not the window that shows progress, not the program's end.
  void withoutABusNothingHappens_data() {
    QTest::addColumn<bool>("mute");
    QTest::newRow("no bus") << false;
    QTest::newRow("mute bus") << true;
  }

  void withoutABusNothingHappens() {
    QFETCH(bool, mute);
    MuteBus socket;
    const QString address =
        mute ? socket.Address()
             : QStringLiteral("unix:path=") + QDir(QDir::tempPath()).filePath("morvex-no-bus");
    QVERIFY(!address.isEmpty());
    static QStringList said;
    said.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    QElapsedTimer clock;
    clock.start();
    {
      auto worker = std::make_shared<BusWorker>();
      LauncherEntryProgress entry(worker, address.toStdString());
      {
        // Shown while the worker that talks to the bus is held: the window's thread goes
        // on without it.
        HeldWorker held(*worker);
        for (int i = 0; i <= 100; ++i) entry.Show(i / 100.0);
        entry.Clear();
        QVERIFY2(held.Release(), "showing progress waited for the bus");
      }
      // The first update waits out its deadline; the rest are not even tried.
      QVERIFY(worker->WaitIdle(std::chrono::seconds(20)));
    }
    QVERIFY2(clock.elapsed() < 5000, "a bus held the updates or the end");
    qInstallMessageHandler(previous);
    QCOMPARE(said, QStringList());
  }
};

QTEST_MAIN(LauncherEntryTest)
#include "launcher_entry_test.moc"
