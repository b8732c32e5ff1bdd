/*
 * Checks that Qt's own dialog texts read in Japanese once the program's application object is
 * running, and that the qtbase_ja.qm file is taken from the first listed folder that holds it.
 * InstalledTranslation finds the file through QtTranslationFolders. Every test skips when that
 * file is absent, so a machine without the translation package reports skips, not failures. main
 * builds MorvexApplication before running the tests, so the tests see whatever that object
 * installs.
 */
#include <QPushButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "app/morvex_application.h"
#include "app/qt_translation.h"
#include "app/user_dialogs.h"

using namespace morvex;

namespace {

// The one file name used both by the lookup and by the copies made in programFolderFirst.
const QString kFileName = QStringLiteral("qtbase_ja.qm");

// Qt's Japanese translation where the program looks for it; empty when it is not there.
QString InstalledTranslation() {
  // Folders are tried in the order QtTranslationFolders gives, and the first one that holds the
  // file ends the search.
  for (const QString& folder : QtTranslationFolders()) {
    if (QFile::exists(QDir(folder).filePath(kFileName))) return QDir(folder).filePath(kFileName);
  }
  return {};
}

// This is a macro rather than a function because QSKIP returns from the test function it appears
// in. The do/while(false) wrapper lets it stand as a single statement.
#define SKIP_WITHOUT_TRANSLATION()                                                   \
  do {                                                                               \
    if (InstalledTranslation().isEmpty())                                            \
      QSKIP("qtbase_ja.qm is not installed (Debian package qt6-translations-l10n)"); \
  } while (false)

}  // namespace

// Runs in the program's own application object, under the C locale: Qt's texts are
// Japanese all the same.
class QtTranslationTest : public QObject {
  Q_OBJECT

private slots:
  // Each row gives a translation context, the English source text as Qt writes it (the "&" marking
  // a mnemonic), and the expected Japanese.
  void standardTextsAreJapanese_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("open") << "QPlatformTheme"
                          << "Open"
                          << "開く";
    QTest::newRow("cancel") << "QPlatformTheme"
                            << "Cancel"
                            << "キャンセル";
    QTest::newRow("yes") << "QPlatformTheme"
                         << "&Yes"
                         << "はい(&Y)";
    QTest::newRow("look in") << "QFileDialog"
                             << "Look in:"
                             << "アドレス:";
    QTest::newRow("save as") << "QFileDialog"
                             << "Save As"
                             << "名前を付けて保存";
    QTest::newRow("replace") << "QFileDialog"
                             << "%1 already exists.\nDo you want to replace it?"
                             << "%1 は既に存在します。\n置き換えますか?";
  }

  void standardTextsAreJapanese() {
    SKIP_WITHOUT_TRANSLATION();
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, japanese);
    // translate takes char pointers, and qPrintable's buffers live until the end of this full
    // expression.
    QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(source)), japanese);
  }

  // The add command's dialog as Qt draws it where no desktop supplies one.
  void theAddDialogReadsJapanese() {
    SKIP_WITHOUT_TRANSLATION();
    QFileDialog dialog;
    // Qt's own widget dialog is forced, so the button box and label exist as children that can be
    // found by object name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    PrepareOpenFilesDialog(dialog, QStringLiteral("動画ファイル(*.*)|*.*"), PathStyle::Posix);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons != nullptr);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("開く(&O)"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(),
             QStringLiteral("アドレス:"));
  }

  // The copy beside the program wins over Qt's; a folder without one is passed over.
  void programFolderFirst() {
    SKIP_WITHOUT_TRANSLATION();
    const QTemporaryDir beside;
    const QTemporaryDir qt;
    const QTemporaryDir empty;
    // Only two of the three folders get a copy; the third is the folder without one.
    for (const QTemporaryDir* folder : {&beside, &qt}) {
      QVERIFY(QFile::copy(InstalledTranslation(), folder->filePath(kFileName)));
    }
    // A fresh translator is made for each call, so a file loaded in one case cannot carry into the
    // next. The result is the loaded file's folder, or "nothing" when loading failed.
    const auto loadedFrom = [](const QStringList& folders) -> QString {
      QTranslator translator;
      if (!InstallQtTranslation(translator, folders)) return QStringLiteral("nothing");
      return QFileInfo(translator.filePath()).absolutePath();
    };
    QCOMPARE(loadedFrom({beside.path(), qt.path()}), beside.path());
    QCOMPARE(loadedFrom({empty.path(), qt.path()}), qt.path());
    // An empty folder string followed by a folder without the file yields no translation at all.
    QCOMPARE(loadedFrom({QString(), empty.path()}), QStringLiteral("nothing"));
  }
};

int main(int argc, char** argv) {
  MorvexApplication app(argc, argv);
  QtTranslationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qt_translation_test.moc"
