/*
 * Checks how the dialog helpers turn a filter written as label|patterns pairs into Qt name
 * filters, and how they prepare an open-files dialog. nameFilter_data supplies rows, and
 * nameFilter feeds each row through ToQtNameFilter once. addDialogListsEveryFile creates real
 * files in a temporary folder, prepares a non-native QFileDialog with PrepareOpenFilesDialog, and
 * inspects the dialog's child widgets by their object names.
 */
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include "app/user_dialogs.h"

using namespace morvex;

Q_DECLARE_METATYPE(morvex::PathStyle)

class UserDialogsTest : public QObject {
  Q_OBJECT

private slots:
  void nameFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("expected");
    const QString videos = QStringLiteral("動画ファイル(*.*)|*.*");
    // Under the POSIX style, a bare *.* becomes *, so names without a dot match too. The Windows
    // style keeps *.* as written, as the next row shows.
    QTest::newRow("any file, POSIX") << videos << PathStyle::Posix << "動画ファイル(*.*) (*)";
    QTest::newRow("any file, Windows") << videos << PathStyle::Windows << "動画ファイル(*.*) (*.*)";
    QTest::newRow("one extension")
        << "バッチファイル(*.bat)|*.bat" << PathStyle::Posix << "バッチファイル(*.bat) (*.bat)";
    // Patterns are split on ';' and joined by single spaces, with the blank after ';' dropped.
    // Pairs are joined by ';;'. The second label's *.* becomes * as in the first row, while the
    // ';' inside the first label is left untouched.
    QTest::newRow("several entries and patterns")
        << "動画(*.mp4;*.mkv)|*.mp4; *.mkv|すべて|*.*" << PathStyle::Posix
        << "動画(*.mp4;*.mkv) (*.mp4 *.mkv);;すべて (*)";
    // Only the whole pattern means any file.
    QTest::newRow("dotted pattern kept")
        << "古い形式|*.*.bak" << PathStyle::Posix << "古い形式 (*.*.bak)";
    // A trailing label with no patterns after it is dropped, rather than given an empty filter.
    QTest::newRow("label without patterns")
        << "動画|*.mp4|残り" << PathStyle::Posix << "動画 (*.mp4)";
  }

  void nameFilter() {
    QFETCH(QString, filter);
    QFETCH(PathStyle, style);
    QFETCH(QString, expected);
    QCOMPARE(ToQtNameFilter(filter, style), expected);
  }

  // The add command's dialog shows its label as written and lists every file, also one
  // without an extension.
  void addDialogListsEveryFile() {
    const QTemporaryDir folder;
    const QStringList names = {QStringLiteral("archive.tar.gz"), QStringLiteral("clip"),
                               QStringLiteral("movie.mp4")};
    for (const QString& name : names) {
      QFile file(folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog;
    // The Qt widget dialog is needed so that its combo box and list view exist as child widgets,
    // which are found by name below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    PrepareOpenFilesDialog(dialog, QStringLiteral("動画ファイル(*.*)|*.*"), PathStyle::Posix);
    dialog.setDirectory(folder.path());
    dialog.show();

    const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types != nullptr);
    // One pair in the filter gives one entry. The entry shows only its label, without the pattern
    // list that ToQtNameFilter appends.
    QCOMPARE(types->count(), 1);
    QCOMPARE(types->currentText(), QStringLiteral("動画ファイル(*.*)"));
    const auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(list != nullptr);
    const auto listed = [list] {
      QStringList shown;
      const QModelIndex root = list->rootIndex();
      for (int r = 0; r < list->model()->rowCount(root); ++r) {
        shown << list->model()->index(r, 0, root).data().toString();
      }
      shown.sort();
      return shown;
    };
    // The directory is read in the background, so the listing is retried until it matches. The
    // sorted names must equal `names`, which is already sorted and includes the extensionless
    // clip.
    QTRY_COMPARE(listed(), names);
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
  }
};

QTEST_MAIN(UserDialogsTest)
#include "user_dialogs_test.moc"
