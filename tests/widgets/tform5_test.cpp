/*
 * Tests the options dialog opened from the main window's command: its four check boxes reflect the
 * main window's flags each time it opens, and only confirming copies them back. OpenAnd queues the
 * test's action before running the command, so the action runs inside the dialog's modal loop and
 * the command returns once the dialog has closed. Each test builds both windows in the shared
 * temporary folder after deleting the settings file.
 */
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/tform1.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "runner/process_runner.h"
#include "app/tform5.h"

using namespace morvex;

class TForm5Test : public QObject {
  Q_OBJECT

private:
  // Shared by every test of this object; the main windows write their settings file here.
  QTemporaryDir folder_;
  RecordingDialogs dialogs_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm5> form5_;

  // Opens the dialog through the command and acts on it once it is up.
  void OpenAnd(const std::function<void(TForm5&)>& act) {
    // Queued with zero delay before D2Click, it fires inside the dialog's modal loop, so the
    // dialog is visible when act runs.
    QTimer::singleShot(0, form5_.get(), [this, act] {
      QVERIFY(form5_->isVisible());
      act(*form5_);
    });
    form1_->D2Click();
    QVERIFY(!form5_->isVisible());
  }

  OptionFlags Flags() const { return form1_->Options(); }

  // Compares just the four flags that the dialog's boxes show.
  static bool Same(const OptionFlags& a, const OptionFlags& b) {
    return a.NewLine == b.NewLine && a.DosWindow == b.DosWindow && a.Pause == b.Pause &&
           a.Force == b.Force;
  }

private slots:
  void init() {
    QFile::remove(folder_.filePath(QStringLiteral("morvex.ini")));  // each test starts afresh
    form1_ = MakeTestWindow(TestEnvironment(folder_.path(), dialogs_));
    form5_ = std::make_unique<TForm5>(*form1_, form1_.get());
    form1_->AttachSettingsDialog(form5_.get());
  }

  void cleanup() {
    form5_.reset();
    form1_.reset();
  }

  void showsTheFlagsAndConfirmCopiesThemBack() {
    const OptionFlags before = Flags();  // NewLine and Pause on, the others off
    QVERIFY(before.NewLine && before.Pause && !before.DosWindow && !before.Force);
    OpenAnd([](TForm5& dialog) {
      QVERIFY(dialog.CheckBox1->isChecked() && !dialog.CheckBox2->isChecked() &&
              dialog.CheckBox3->isChecked() && !dialog.CheckBox4->isChecked());
      // Toggling all four turns NewLine from on to off, DosWindow from off to on, Pause from on to
      // off and Force from off to on, giving the {false, true, false, true} checked below.
      for (QCheckBox* box :
           {dialog.CheckBox1, dialog.CheckBox2, dialog.CheckBox3, dialog.CheckBox4})
        box->toggle();
      dialog.Button1->click();
    });
    QVERIFY(Same(Flags(), {false, true, false, true}));
    // The console rule follows at once: with the console shown nothing is captured.
    QVERIFY(!form1_->JvCreateProcess1->Console().redirect);
  }

  void cancellingKeepsTheFlagsWhateverTheBoxesSaid() {
    const OptionFlags before = Flags();
    // Three ways to cancel: the cancel button, Escape, and Enter while the cancel button has the
    // focus.
    const std::function<void(TForm5&)> cancels[] = {
        [](TForm5& d) { d.Button2->click(); },
        [](TForm5& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TForm5& d) {
          d.Button2->setFocus();  // Enter on the cancel button cancels
          QTest::keyClick(d.Button2, Qt::Key_Return);
        },
    };
    for (const auto& cancel : cancels) {
      OpenAnd([&](TForm5& d) {
        d.CheckBox2->setChecked(true);
        d.CheckBox4->setChecked(true);
        cancel(d);
      });
      QVERIFY(Same(Flags(), before));
      // The next opening shows the flags again, not the boxes as they were left.
      OpenAnd([](TForm5& d) {
        const bool shownAgain = !d.CheckBox2->isChecked();
        // The dialog is closed before the check, so a failed check does not leave it open with
        // D2Click still waiting.
        d.reject();
        QVERIFY(shownAgain);
      });
    }
  }

  void enterConfirmsWhenNoButtonHasTheFocus() {
    OpenAnd([](TForm5& d) {
      d.CheckBox2->setChecked(true);
      d.CheckBox2->setFocus();
      // Enter on a check box goes to the default button, Button1, which confirms.
      QTest::keyClick(d.CheckBox2, Qt::Key_Return);
    });
    QVERIFY(form1_->Options().DosWindow);
  }

  void designAndKeys() {
    TForm5& d = *form5_;
    QCOMPARE(d.windowTitle(), QStringLiteral("設定"));
    // Neither a close box nor a system menu is offered, so the window frame gives no way to close
    // the dialog.
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(d.windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(d.size(), QSize(392, 180));
    QCOMPARE(d.GroupBox1->title(), QStringLiteral("morvex 設定"));
    QCOMPARE(d.CheckBox1->text(), QStringLiteral("バッチファイルを改行して出力"));
    QCOMPARE(d.CheckBox2->text(), QStringLiteral("ffmpegのDOS画面を表示する"));
    QCOMPARE(d.CheckBox3->text(), QStringLiteral("バッチファイルの最後に「pause」を付ける"));
    QCOMPARE(d.CheckBox4->text(),
             QStringLiteral("シャットダウン、スタンバイ、休止を「強制実行」する"));
    QCOMPARE(d.Button1->text(), QStringLiteral("実行"));
    QCOMPARE(d.Button2->text(), QStringLiteral("中断"));
    QVERIFY(d.Button1->isDefault());
    QCOMPARE(d.Button1->geometry(), QRect(304, 143, 75, 25));
    QCOMPARE(d.Button2->geometry(), QRect(216, 143, 75, 25));
    QWidget* order[] = {d.CheckBox1, d.CheckBox2, d.CheckBox3, d.CheckBox4, d.Button1, d.Button2};
    // Six widgets give five links, and each widget must be followed by the next one in the focus
    // chain.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
      QCOMPARE(order[i]->nextInFocusChain(), order[i + 1]);
  }
};

QTEST_MAIN(TForm5Test)
#include "tform5_test.moc"
