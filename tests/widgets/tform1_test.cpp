/*
 * Tests the main converter window: how it looks after start-up, how it loads the preset lists, its
 * commands and how files reach its grid. Each test builds a fresh window through MakeForm in a
 * temporary folder that stands as the program folder. Dialogs go through a RecordingDialogs object
 * that hands back canned answers and records what was asked. init clears that object and deletes
 * both ini files before every test, so presets exist only when a test writes them first.
 */
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "runner/gradient_progress_bar.h"

using namespace morvex;

namespace {

// Presets in the ini layout the window reads. Section and key names differ in case, the size
// section gives its count as "$3" with only one item defined, and the container parameter is
// quoted; presetsFillTheFourLists checks how each of these cases is read.
const char kPresets[] =
    "[videocodec]\nCOUNT=2\nLABEL0=H.264\nPARAM0=-vcodec libx264\nLABEL1=copy\nPARAM1=-vcodec "
    "copy\n"
    "[AudioCodec]\ncount=1\nlabel0=AAC\nparam0=-acodec aac\n"
    "[size]\nCOUNT=$3\nLABEL0=640x480\nPARAM0=-s 640x480\n"
    "[container]\nCOUNT=1\nLABEL0=MP4\nPARAM0=\".mp4\"\n";

// Collects the visible texts of a combo box in index order, so a whole list can be compared in one
// QCOMPARE.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

}  // namespace

// Qt Test runs each private slot as one test case, calling init before each one.
class TForm1Test : public QObject {
  Q_OBJECT

private:
  // Acts as the program folder: presets, settings and the expected converter path all live here.
  QTemporaryDir folder_;
  // Holds the canned answers (openAnswer, folderAnswer) and the recorded questions (openFilters,
  // folderQuestions) of the dialogs the window opens.
  RecordingDialogs dialogs_;

  // With no arguments the window runs interactively; with arguments it runs unattended (see
  // commandLineFilesBecomeRowsInOrder). The code page decides how file names are converted.
  std::unique_ptr<TForm1> MakeForm(std::vector<std::string> arguments = {},
                                   const CodePage& cp = CodePage::Utf8()) {
    return MakeTestWindow(TestEnvironment(folder_.path(), dialogs_, std::move(arguments), cp));
  }

  // Must run before MakeForm, because the lists are filled when the window is built. If the file
  // cannot be opened, QVERIFY fails the test and returns from this helper at once.
  void WritePresets(const QByteArray& content) {
    QFile file(folder_.filePath(QStringLiteral("setting.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // Looks an action up by object name and returns null if none exists, so callers check the result
  // before using it.
  static QAction* Action(TForm1& form, const char* name) {
    return form.findChild<QAction*>(QString::fromLatin1(name));
  }

private slots:
  // Assigning a new RecordingDialogs drops the answers and records of the previous test.
  void init() {
    dialogs_ = RecordingDialogs();
    QFile::remove(folder_.filePath(QStringLiteral("setting.ini")));
    QFile::remove(folder_.filePath(QStringLiteral("morvex.ini")));
  }

  void startsWithIdleProgressAndOneEmptyRow() {
    auto form = MakeForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("morvex ver.2.1 "));
    QCOMPARE(form->FileCount(), 0);
    QCOMPARE(GridColumn(*form, 0), QStringList{QString()});
    QCOMPARE(form->JvGradientProgressBar1->value(), 0);
    QCOMPARE(form->Label1->text(), QString());
    QCOMPARE(form->Label2->text(), QStringLiteral("00:00:00"));
    QCOMPARE(form->Label3->text(), QStringLiteral("--:--:--"));
    QCOMPARE(form->Label7->text(), QStringLiteral("---"));
    // The first column has a fixed width of 480 and the second takes whatever width of the grid is
    // left.
    QCOMPARE(form->StringGrid1->columnWidth(0), 480);
    QCOMPARE(form->StringGrid1->columnWidth(1), form->StringGrid1->width() - 480);
    QCOMPARE(form->centralWidget()->size(), QSize(601, 476));
    // The expected program folder ends with a separator and uses the platform's native separators.
    const QString folder = QDir::toNativeSeparators(folder_.path() + u'/');
    QCOMPARE(form->appPaths().ExeFolder, folder.toStdString());
    QCOMPARE(form->appPaths().ConverterFile, (folder + kConverterName).toStdString());
    QCOMPARE(form->runMode(), RunMode::Interactive);
    // Default options: NewLine and Pause are on, DosWindow and Force are off.
    QVERIFY(form->Options().NewLine && form->Options().Pause && !form->Options().DosWindow &&
            !form->Options().Force);
  }

  void layoutMatchesTheDesign() {
    auto form = MakeForm();
    struct Group {
      const char* name;
      QString caption;
      QRect geometry;
    };
    // Design positions are in the central widget's coordinates: two columns of 300 px, three rows
    // of boxes 57 px high.
    const Group groups[] = {
        {"GroupBox1", QStringLiteral("ビデオコーデック"), QRect(0, 32, 300, 57)},
        {"GroupBox5", QStringLiteral("オーディオコーデック"), QRect(300, 32, 300, 57)},
        {"GroupBox2", QStringLiteral("サイズ・ビットレート"), QRect(0, 93, 300, 57)},
        {"GroupBox6", QStringLiteral("コンテナ・拡張子"), QRect(300, 93, 300, 57)},
        {"GroupBox3", QStringLiteral("出力先"), QRect(0, 152, 300, 57)},
        {"GroupBox4", QStringLiteral("終了時処理"), QRect(300, 152, 300, 57)},
    };
    for (const Group& g : groups) {
      auto* box = form->findChild<QGroupBox*>(QString::fromLatin1(g.name));
      QVERIFY2(box != nullptr, g.name);
      QCOMPARE(box->title(), g.caption);
      QCOMPARE(box->geometry(), g.geometry);
    }
    QCOMPARE(form->StringGrid1->geometry(), QRect(0, 215, 599, 210));
    QCOMPARE(form->JvGradientProgressBar1->geometry(), QRect(0, 454, 599, 19));
    for (QComboBox* list :
         {form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4, form->ComboBox5})
      QVERIFY(!list->isEditable());
    QCOMPARE(form->ComboBox1->maxVisibleItems(), 15);
    QCOMPARE(Items(form->ComboBox3),
             (QStringList{QStringLiteral("何もしない"), QStringLiteral("ソフトウエア終了"),
                          QStringLiteral("シャットダウン"), QStringLiteral("スタンバイ"),
                          QStringLiteral("休止")}));
    QCOMPARE(form->ComboBox3->currentIndex(), 0);
    QVERIFY(form->StringGrid1->horizontalHeader()->isHidden());
    QVERIFY(form->StringGrid1->verticalHeader()->isHidden());
    QCOMPARE(form->StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
  }

  // With the widest texts each label can show, no text runs into the next one, every label
  // shows its text whole, and a label leaves its designed place only as far as it must.
  void progressLinesTextsDoNotTouch() {
    // These are the widest texts the labels can show: a three-digit percentage, a full time and a
    // file name.
    auto form = MakeForm();
    form->Label7->setText(QStringLiteral("100"));
    form->Label3->setText(QStringLiteral("00:00:00"));
    form->Label1->setText(QStringLiteral("clip.avi"));
    struct Text {
      const char* label;
      int designedX;
    };
    // Labels on one line are listed left to right, each with the x it has in the design.
    const std::vector<std::vector<Text>> lines = {
        {{"Label4", 6}, {"Label1", 55}},
        {{"Label5", 6},
         {"Label7", 50},
         {"Label8", 75},
         {"Label2", 96},
         {"Label6", 145},
         {"Label3", 184}},
    };
    for (const auto& line : lines) {
      int inkEnd = -1;  // the rightmost inked column of the text before
      for (const Text& t : line) {
        auto* label = form->findChild<QLabel*>(QString::fromLatin1(t.label));
        QVERIFY2(label != nullptr, t.label);
        const QFontMetrics metrics(label->font());
        // The ink rectangle is the text's drawn extent, shifted by the label's x so that labels on
        // one line can be compared.
        const QRect ink = metrics.boundingRect(label->text()).translated(label->x(), 0);
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), t.label);
        QVERIFY2(label->x() >= t.designedX, t.label);
        if (inkEnd >= 0) {
          // Counts the empty columns between two inks: if the text before ends at x 40 and this
          // one starts at 44, clear is 44 - 40 - 1 = 3, the smallest gap allowed.
          const int clear = ink.left() - inkEnd - 1;
          QVERIFY2(clear >= 3, qPrintable(QStringLiteral("%1 is %2 px from the text before")
                                              .arg(QLatin1String(t.label))
                                              .arg(clear)));
          // Moved only as far as needed: then it sits close to the text before.
          if (label->x() > t.designedX) QVERIFY2(clear <= 8, t.label);
        }
        inkEnd = ink.right();
      }
    }
  }

  // A closed list shows its choice whole: every label of the shipped presets fits the text
  // field of its list at the designed width.
  void shippedPresetLabelsFitTheirLists() {
    // MORVEX_SHIPPED_PRESETS is a build-time macro giving the path of the preset file that ships
    // with the program.
    QFile shipped(QStringLiteral(MORVEX_SHIPPED_PRESETS));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    WritePresets(shipped.readAll());
    auto form = MakeForm();
    for (QComboBox* list :
         {form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4, form->ComboBox5}) {
      QVERIFY(list->count() > 0);
      QCOMPARE(list->width(), 240);
      // The lists are not editable, so the text field is measured for a closed, non-editable combo
      // box in the current style.
      QStyleOptionComboBox option;
      option.initFrom(list);
      option.editable = false;
      const int room =
          list->style()
              ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
              .width();
      const QFontMetrics metrics(list->font());
      for (const QString& label : Items(list))
        QVERIFY2(metrics.horizontalAdvance(label) <= room, qPrintable(label));
    }
  }

  void tabMovesThroughTheControlsInDesignOrder() {
    auto form = MakeForm();
    // The window must be shown and active, or setFocus and Tab key events do not move focus.
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The order ends with ComboBox1 again, so the last Tab must wrap around to the first control.
    const QList<QWidget*> order = {form->ComboBox1, form->ComboBox2,   form->JvDirectoryEdit1,
                                   form->ComboBox3, form->StringGrid1, form->ComboBox4,
                                   form->ComboBox5, form->ComboBox1};
    form->ComboBox1->setFocus();
    for (QWidget* expected : order) {
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused != nullptr);
      // Focus may land on a child of a composite control, such as the line edit inside the
      // directory edit, so a descendant also counts.
      QVERIFY2(focused == expected || expected->isAncestorOf(focused),
               qPrintable(expected->objectName() + QStringLiteral(" expected, focus on ") +
                          focused->objectName()));
      QTest::keyClick(focused, Qt::Key_Tab);
    }
  }

  void menuAndToolBarCarryTheCommands() {
    auto form = MakeForm();
    struct Item {
      const char* action;
      QString text;
      QKeySequence shortcut;
    };
    const Item items[] = {
        {"A1", QStringLiteral("追加(&A)"), QKeySequence(QStringLiteral("Ctrl+O"))},
        {"D1", QStringLiteral("削除(&D)"), {}},
        {"N2", QStringLiteral("バッチ保存(&S)"), QKeySequence(QStringLiteral("Ctrl+S"))},
        {"X1", QStringLiteral("終了(&X)"), QKeySequence(QStringLiteral("Ctrl+W"))},
        {"G1", QStringLiteral("実行(&G)"), {}},
        {"S1", QStringLiteral("中断(&S)"), {}},
        {"P1", QStringLiteral("一時停止(&P)"), {}},
        {"D2", QStringLiteral("設定(&D)"), {}},
        {"A2", QStringLiteral("このソフトについて(&A)"), {}},
        {"ffmpeg1", QStringLiteral("ffmpegバージョン"), {}},
    };
    for (const Item& item : items) {
      QAction* action = Action(*form, item.action);
      QVERIFY2(action != nullptr, item.action);
      QCOMPARE(action->text(), item.text);
      QCOMPARE(action->shortcut(), item.shortcut);
      QVERIFY(action->isEnabled());
      QVERIFY(!action->icon().isNull());
    }
    // The stop-after-this-file command is a checkable toggle that starts unchecked; it is checked
    // apart from the others, with no shortcut or icon check.
    QAction* stopAfter = Action(*form, "T1");
    QVERIFY(stopAfter != nullptr);
    QCOMPARE(stopAfter->text(), QStringLiteral("このファイルの後で停止(&T)"));
    QVERIFY(stopAfter->isCheckable() && !stopAfter->isChecked());
    QStringList menus;
    // Top-level menus appear in the menu bar's action order.
    for (QAction* menu : form->menuBar()->actions()) menus << menu->text();
    QCOMPARE(menus, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("変換(&E)"),
                                 QStringLiteral("設定(&S)"), QStringLiteral("ヘルプ(&H)")}));

    QStringList hints;
    // The toolbar also has children of its own, so only buttons named ToolButton… are compared, in
    // the order findChildren returns them.
    for (QToolButton* button : form->ToolBar1->findChildren<QToolButton*>()) {
      if (!button->objectName().startsWith(QStringLiteral("ToolButton"))) continue;
      hints << button->objectName() + QStringLiteral(":") + button->toolTip();
      QVERIFY(!button->icon().isNull());
    }
    QCOMPARE(hints, (QStringList{
                        QStringLiteral("ToolButton2:動画ファイルを追加する"),
                        QStringLiteral("ToolButton1:一覧表から削除する"),
                        QStringLiteral("ToolButton4:バッチファイルを保存する"),
                        QStringLiteral("ToolButton7:動画ファイルを変換する"),
                        QStringLiteral("ToolButton8:変換処理を中断する"),
                        QStringLiteral("ToolButton9:変換を一時停止する"),
                        QStringLiteral("ToolButton10:設定ウインドウを開く"),
                        QStringLiteral("ToolButton11:このソフトについて"),
                        QStringLiteral("ToolButton6:プログラムを終了する"),
                    }));
  }

  void presetsFillTheFourLists() {
    WritePresets(kPresets);
    auto form = MakeForm();
    // The lowercase [videocodec] and count/label/param keys are read like the upper-case ones.
    QCOMPARE(Items(form->ComboBox1),
             (QStringList{QStringLiteral("H.264"), QStringLiteral("copy")}));
    QCOMPARE(Items(form->ComboBox4), QStringList{QStringLiteral("AAC")});
    // The "$3" count yields three items: the one defined label and two empty ones.
    QCOMPARE(Items(form->ComboBox2),
             (QStringList{QStringLiteral("640x480"), QString(), QString()}));
    QCOMPARE(Items(form->ComboBox5), QStringList{QStringLiteral("MP4")});
    for (QComboBox* list : {form->ComboBox1, form->ComboBox2, form->ComboBox4, form->ComboBox5})
      QCOMPARE(list->currentIndex(), 0);
    // The quotes around the container parameter are stripped, leaving .mp4.
    QCOMPARE(form->catalogue().Param(PresetCategoryId::Container, 0), std::string(".mp4"));
  }

  void withoutPresetFileTheListsAreEmptyAndUnselected() {
    auto form = MakeForm();
    for (QComboBox* list : {form->ComboBox1, form->ComboBox2, form->ComboBox4, form->ComboBox5}) {
      // With no setting.ini each list has no items and no current item.
      QCOMPARE(list->count(), 0);
      QCOMPARE(list->currentIndex(), -1);
    }
  }

  void addCommandReachedFromMenuShortcutButtonAndDoubleClick() {
    auto form = MakeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Every open request in this test answers with the same single file until the answer is
    // cleared.
    dialogs_.openAnswer = {QStringLiteral("/v/a.avi")};

    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    form->findChild<QToolButton*>(QStringLiteral("ToolButton2"))->click();
    // The add command is reached in five ways: shortcut, toolbar button, two double-clicks at
    // different places in the grid's viewport, and the action itself; each opens the dialog once
    // and adds one file.
    QTest::mouseDClick(form->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(form->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(300, 190));
    Action(*form, "A1")->trigger();

    QCOMPARE(dialogs_.openFilters.size(), 5);
    QCOMPARE(dialogs_.openFilters.constFirst(), QStringLiteral("動画ファイル(*.*)|*.*"));
    QCOMPARE(form->FileCount(), 5);

    // An empty answer stands for a cancelled dialog: nothing is added.
    dialogs_.openAnswer.clear();  // cancelled
    Action(*form, "A1")->trigger();
    QCOMPARE(form->FileCount(), 5);
  }

  void addedFilesKeepTheirOrderAndPassThroughTheCodePage() {
    auto form = MakeForm({}, CodePage::Cp932());
    // Duplicates are kept, and a character the Shift JIS code page cannot encode (€) comes back as
    // ?.
    dialogs_.openAnswer = {QStringLiteral("C:\\表\\b.avi"), QStringLiteral("C:\\x€.avi"),
                           QStringLiteral("C:\\表\\b.avi")};
    form->A1Click();
    QCOMPARE(GridColumn(*form, 0),
             (QStringList{QStringLiteral("C:\\表\\b.avi"), QStringLiteral("C:\\x?.avi"),
                          QStringLiteral("C:\\表\\b.avi")}));
  }

  void deleteRemovesTheTopSelectedRowOnly() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    auto* grid = form->StringGrid1;
    // Rows 1 and 2 are selected, but only the top one, B, is removed.
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(1, 0), grid->model()->index(2, 1)),
        QItemSelectionModel::ClearAndSelect);
    form->findChild<QToolButton*>(QStringLiteral("ToolButton1"))->click();
    QCOMPARE(GridColumn(*form, 0), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    QCOMPARE(form->FileCount(), 2);

    Action(*form, "D1")->trigger();
    Action(*form, "D1")->trigger();
    QCOMPARE(form->FileCount(), 0);
    // An empty list still shows one blank row, so the grid's row count stays at 1.
    QCOMPARE(GridColumn(*form, 0), QStringList{QString()});
    Action(*form, "D1")->trigger();  // empty list: nothing happens
    QCOMPARE(form->FileCount(), 0);
    QCOMPARE(grid->model()->rowCount(), 1);
  }

  void droppedFilesAndFoldersAreAppended() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/first.avi")});
    QMimeData mime;
    // Both a file and a folder are dropped; the folder is listed like a file.
    mime.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/v/b c.avi")), QUrl::fromLocalFile(folder_.path())});
    // Dropped on the grid, the drop reaches the window.
    QWidget* target = form->StringGrid1->viewport();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The grid's viewport passes the drag on to the window, which must accept it or the drop would
    // not arrive.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Listed as the system spells them.
    QCOMPARE(GridColumn(*form, 0),
             (QStringList{QDir::toNativeSeparators(QStringLiteral("/first.avi")),
                          QDir::toNativeSeparators(QStringLiteral("/v/b c.avi")),
                          QDir::toNativeSeparators(folder_.path())}));
  }

  void commandLineFilesBecomeRowsInOrder() {
    // Every argument is taken as a file name as written, even one that looks like an option.
    auto form = MakeForm({"/v/one.avi", "--not-an-option", "/v/表.avi"});
    QCOMPARE(form->runMode(), RunMode::Unattended);
    QCOMPARE(form->FileCount(), 0);  // the rows come with the start-up step
    form->AddCommandLineFiles();
    QCOMPARE(GridColumn(*form, 0),
             (QStringList{QStringLiteral("/v/one.avi"), QStringLiteral("--not-an-option"),
                          QStringLiteral("/v/表.avi")}));
  }

  void outputFolderComesFromThePicker() {
    auto form = MakeForm();
    const QString before = form->JvDirectoryEdit1->text();
    QVERIFY(!before.isEmpty());
    // folderAnswer is still empty here, which stands for a cancelled folder dialog.
    form->JvDirectoryEdit1->Browse();  // cancelled
    QCOMPARE(form->JvDirectoryEdit1->text(), before);
    dialogs_.folderAnswer = QStringLiteral("/srv/out");
    form->JvDirectoryEdit1->findChild<QToolButton*>(QStringLiteral("browse"))->click();
    QCOMPARE(form->JvDirectoryEdit1->text(), QStringLiteral("/srv/out"));
    // The folder dialog is asked with the caption and the current folder joined by |.
    QCOMPARE(dialogs_.folderQuestions.constFirst(), QStringLiteral("出力先|") + before);
  }

  void exitCommandAndShortcutCloseTheWindow() {
    auto form = MakeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The closed signal must fire once and the window must be hidden after Ctrl+W.
    QSignalSpy closed(form.get(), &TForm1::closed);
    QTest::keyClick(form.get(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form->isVisible());
  }
};

// QTEST_MAIN supplies main() with the QApplication that widget tests need; the moc include below
// builds the meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TForm1Test)
#include "tform1_test.moc"
