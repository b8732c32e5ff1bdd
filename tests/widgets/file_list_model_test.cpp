/*
 * Checks which model signals FileListModel sends. SetTime announces only a real change on an
 * existing row; AddFiles reuses the rows already shown and inserts the rest; DeleteRow removes one
 * row and announces every row that moved up. Ranges turns a dataChanged spy into rectangles, so
 * whole sequences of announcements can be compared at once.
 */
#include <QSignalSpy>
#include <QTest>

#include <utility>
#include <vector>

#include "app/file_list_model.h"

using namespace morvex;

namespace {

// A dataChanged range as first row, last row, first column, last column.
struct Range {
  int top;
  int bottom;
  int left;
  int right;
  // Defaulted equality lets QCOMPARE compare whole vectors of ranges.
  bool operator==(const Range&) const = default;
};

// Each recorded call carries the top-left and bottom-right indexes as its first two arguments.
std::vector<Range> Ranges(const QSignalSpy& spy) {
  std::vector<Range> ranges;
  for (const QList<QVariant>& call : spy) {
    const auto topLeft = call.at(0).value<QModelIndex>();
    const auto bottomRight = call.at(1).value<QModelIndex>();
    ranges.push_back({topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column()});
  }
  return ranges;
}

QString Cell(const FileListModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

}  // namespace

class FileListModelTest : public QObject {
  Q_OBJECT

private slots:
  void timeIsAnnouncedOnlyWhenItChanges() {
    FileListModel model;
    model.AddFiles({QStringLiteral("/a.avi"), QStringLiteral("/b.avi")}, CodePage::Utf8());
    QSignalSpy changed(&model, &FileListModel::dataChanged);

    // Three identical settings give one announcement and the new value a second; an empty time on
    // a row already empty and rows 2 and -1, outside the two rows, give none.
    model.SetTime(1, QStringLiteral("00:00:01"));
    model.SetTime(1, QStringLiteral("00:00:01"));
    model.SetTime(1, QStringLiteral("00:00:01"));
    model.SetTime(1, QStringLiteral("00:00:02"));
    model.SetTime(0, QString());  // already empty
    model.SetTime(2, QStringLiteral("00:00:03"));
    model.SetTime(-1, QStringLiteral("00:00:03"));

    QCOMPARE(Ranges(changed), (std::vector<Range>{{1, 1, 1, 1}, {1, 1, 1, 1}}));
    QCOMPARE(Cell(model, 1, 1), QStringLiteral("00:00:02"));
    QCOMPARE(Cell(model, 0, 1), QString());
  }

  void addingAnnouncesTheShownRowsThatChangedAndInsertsTheRest() {
    FileListModel model;
    // An empty model still shows row 0, so this time is stored there.
    model.SetTime(0, QStringLiteral("00:00:09"));
    QSignalSpy changed(&model, &FileListModel::dataChanged);
    QSignalSpy inserted(&model, &FileListModel::rowsInserted);

    // The one empty row shown takes the first path and loses its time.
    model.AddFiles({QStringLiteral("/a.avi"), QStringLiteral("/b.avi"), QStringLiteral("/c.avi")},
                   CodePage::Utf8());
    // Row 0 changes in both columns while rows 1 to 2 are inserted, 3 rows in all.
    QCOMPARE(Ranges(changed), (std::vector<Range>{{0, 0, 0, 1}}));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(Cell(model, 0, 0), QStringLiteral("/a.avi"));
    QCOMPARE(Cell(model, 0, 1), QString());
    QCOMPARE(Cell(model, 2, 0), QStringLiteral("/c.avi"));

    // Appending leaves every shown row as it was.
    changed.clear();
    inserted.clear();
    model.AddFiles({QStringLiteral("/d.avi")}, CodePage::Utf8());
    QVERIFY(changed.isEmpty());
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 3);
    QCOMPARE(Cell(model, 3, 0), QStringLiteral("/d.avi"));
  }

  void deletingAnnouncesEveryRowFromTheDeletedOne() {
    FileListModel model;
    model.AddFiles(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
        CodePage::Utf8());
    QSignalSpy changed(&model, &FileListModel::dataChanged);
    QSignalSpy removed(&model, &FileListModel::rowsRemoved);

    // Deleting B from four rows moves C and D up into rows 1 and 2, which are announced, and
    // removes the last row, 3.
    model.DeleteRow(1);
    QCOMPARE(Ranges(changed), (std::vector<Range>{{1, 2, 0, 1}}));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 3);
    QCOMPARE(Cell(model, 1, 0), QStringLiteral("C"));
    QCOMPARE(Cell(model, 2, 0), QStringLiteral("D"));
  }
};

QTEST_MAIN(FileListModelTest)
#include "file_list_model_test.moc"
