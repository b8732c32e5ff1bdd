/*
 * Checks that InstallQuietMessages drops certain toolkit warnings and hands every other message on
 * to the handler that was in place before it. init installs Record first and puts the quiet
 * handler on top, so Passed collects exactly what got through. cleanup restores Qt's default
 * handler.
 */
#include <QStringList>
#include <QTest>

#include "app/quiet_messages.h"

using namespace morvex;

namespace {

// What reached the handler that was in place before the quiet one, as "type: text".
QStringList& Passed() {
  // A function-local static lets Record, a plain function pointer with no captures, reach the
  // list.
  static QStringList passed;
  return passed;
}

void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
  Passed() << QStringLiteral("%1: %2").arg(int{type}).arg(text);
}

}  // namespace

class QuietMessagesTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    Passed().clear();
    // Record must be installed first so that it is the previous handler the quiet one passes
    // messages to.
    qInstallMessageHandler(Record);
    InstallQuietMessages();
  }

  void cleanup() { qInstallMessageHandler(nullptr); }

  void dropsOnlyTheToolkitsNoise() {
    qWarning("This plugin does not support propagateSizeHints()");
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-x'");
    qWarning("QProcess: Destroyed while process (\"ffmpeg\") is still running.");
    // Filtering depends on the message type as well as the text: this text is dropped as a warning
    // but passes as critical, and the raise() text passes as debug.
    qCritical("This plugin does not support propagateSizeHints()");
    qDebug("This plugin does not support raise()");
    QCOMPARE(Passed(),
             (QStringList{
                 QStringLiteral("%1: QProcess: Destroyed while process (\"ffmpeg\") is "
                                "still running.")
                     .arg(int{QtWarningMsg}),
                 QStringLiteral("%1: This plugin does not support propagateSizeHints()")
                     .arg(int{QtCriticalMsg}),
                 QStringLiteral("%1: This plugin does not support raise()").arg(int{QtDebugMsg}),
             }));
  }

  // Installed twice, the handler still hands on what it lets through, once.
  void installingTwiceKeepsTheChain() {
    // The handler is now installed on top of itself; only one copy of "a real problem" is
    // expected.
    InstallQuietMessages();
    qWarning("This plugin does not support lower()");
    qWarning("a real problem");
    QCOMPARE(Passed(), QStringList{QStringLiteral("%1: a real problem").arg(int{QtWarningMsg})});
  }
};

QTEST_MAIN(QuietMessagesTest)
#include "quiet_messages_test.moc"
