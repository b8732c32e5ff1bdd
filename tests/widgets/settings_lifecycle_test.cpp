/*
 * Follows morvex.ini through whole starts of the main window: a window built over a fresh
 * ProgramFolder reads the file, and destroying it writes the file back. Tests make choices through
 * the combo boxes, the folder edit and ApplyOptions, then build a second window or read the file's
 * bytes to see what survived. setting.ini supplies the preset lists, whose lengths decide which
 * stored indexes can be selected. Placement tests show the window, wait for it to be exposed, and
 * compare positions with the NormPos lines of [Form1].
 */
#include <QComboBox>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "runner/process_runner.h"

using namespace morvex;

namespace {

// The lists have three, two, two and two entries, and only [container] gives PARAM values.
const char kPresets[] =
    "[videocodec]\nCOUNT=3\nLABEL0=a\nLABEL1=b\nLABEL2=c\n"
    "[audiocodec]\nCOUNT=2\nLABEL0=a\nLABEL1=b\n"
    "[size]\nCOUNT=2\nLABEL0=a\nLABEL1=b\n"
    "[container]\nCOUNT=2\nLABEL0=a\nPARAM0=.mp4\nLABEL1=b\nPARAM1=.mkv\n";

// The lines of one section of morvex.ini that hold the window's rectangle.
QByteArrayList NormPosLines(const QByteArray& ini, const QByteArray& section) {
  QByteArrayList lines;
  bool inSection = false;
  // Lines are trimmed, so CR LF files work too, and each "[" line switches the section. Example:
  // "[Form1]\r\nNormPos=240,130,250,140\r\n" with section "Form1" yields the single line
  // "NormPos=240,130,250,140".
  for (const QByteArray& line : ini.split('\n')) {
    const QByteArray text = line.trimmed();
    if (text.startsWith('['))
      inSection = text == "[" + section + "]";
    else if (inSection && text.startsWith("NormPos"))
      lines << text;
  }
  return lines;
}

}  // namespace

class SettingsLifecycleTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<ProgramFolder> folder_;
  RecordingDialogs dialogs_;

  QString Ini() const { return folder_->Path(QStringLiteral("morvex.ini")); }

  std::unique_ptr<TForm1> MakeForm() { return MakeTestWindow(folder_->Environment(dialogs_)); }

  QByteArray ReadIni() const { return folder_->Read(QStringLiteral("morvex.ini")); }

  void WriteIni(const QByteArray& content) {
    QVERIFY(folder_->Write(QStringLiteral("morvex.ini"), content));
  }

  // A start in which the user moves the main window to `place` and closes it.
  void LeaveMainWindowAt(const QPoint& place) {
    auto form = MakeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->move(place);
    // The window system may apply the move later, so the position is polled. Leaving the scope
    // destroys the window, which writes the file.
    QTRY_COMPARE(form->pos(), place);
    form->close();
  }

private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    dialogs_ = RecordingDialogs();
    QVERIFY(folder_->Write(QStringLiteral("setting.ini"), kPresets));
  }

  void withoutAFileTheDefaultsApplyAndTheFileIsWrittenAtTheEnd() {
    auto form = MakeForm();
    for (QComboBox* list :
         {form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4, form->ComboBox5})
      QCOMPARE(list->currentIndex(), 0);
    QVERIFY(form->Options().NewLine && form->Options().Pause && !form->Options().DosWindow &&
            !form->Options().Force);
#ifdef _WIN32
    const QString defaultFolder = QStringLiteral("D:\\");
#else
    const QString defaultFolder = QDir::homePath();
#endif
    QCOMPARE(form->JvDirectoryEdit1->text(), defaultFolder);
    // The file only appears once the window is destroyed by the reset below.
    QVERIFY(!QFile::exists(Ini()));  // nothing is written before the end
    form.reset();
    // Expected bytes use CR LF line ends and TRUE/FALSE for the options. [Form1] holds only
    // FormVersion, because the window was never shown.
    const QByteArray expected =
        "[Form1]\r\nFormVersion=0\r\n\r\n[morvex]\r\nDir=" + defaultFolder.toUtf8() +
        "\r\nvideocodec=0\r\nsize=0\r\naudiocodec=0\r\ncontainer=0\r\n"
        "NewLine=TRUE\r\nDosWindow=FALSE\r\nPause=TRUE\r\nEndFlag=0\r\n"
        "Force=FALSE\r\n\r\n";
    QCOMPARE(ReadIni(), expected);
  }

  void everyChoiceSurvivesARestart() {
    {
      auto form = MakeForm();
      form->ComboBox1->setCurrentIndex(2);
      form->ComboBox2->setCurrentIndex(1);
      form->ComboBox4->setCurrentIndex(1);
      form->ComboBox5->setCurrentIndex(1);
      form->ComboBox3->setCurrentIndex(4);
      form->JvDirectoryEdit1->setText(QStringLiteral("/srv/出力 先"));
      // The four values read back below as NewLine off, DosWindow on, Pause off and Force on.
      form->ApplyOptions({false, true, false, true});
    }
    auto form = MakeForm();
    QCOMPARE(form->ComboBox1->currentIndex(), 2);
    QCOMPARE(form->ComboBox2->currentIndex(), 1);
    QCOMPARE(form->ComboBox4->currentIndex(), 1);
    QCOMPARE(form->ComboBox5->currentIndex(), 1);
    QCOMPARE(form->ComboBox3->currentIndex(), 4);
    QCOMPARE(form->JvDirectoryEdit1->text(), QStringLiteral("/srv/出力 先"));
    QVERIFY(!form->Options().NewLine && form->Options().DosWindow && !form->Options().Pause &&
            form->Options().Force);
    // With DosWindow restored as on, the converter's console is not redirected.
    QVERIFY(!form->JvCreateProcess1->Console().redirect);  // the console rule followed
    QVERIFY(dialogs_.messages.isEmpty());
  }

  void aHandEditedFileReadsAsWritten() {
    // A hand-written file with a comment line, upper-case section and key names, spaces around the
    // value, an out-of-range index, "no" and "Y" as options, and a negative EndFlag.
    WriteIni(
        "; my settings\r\n[MORVEX]\r\nDIR =  /srv/out \r\nvideocodec=99\r\nNewLine=no\r\n"
        "pause=Y\r\nEndFlag=-1\r\n");
    {
      auto form = MakeForm();
      QCOMPARE(form->JvDirectoryEdit1->text(), QStringLiteral("/srv/out"));
      QCOMPARE(form->ComboBox1->currentIndex(), -1);  // beyond the list: no selection
      QCOMPARE(form->ComboBox3->currentIndex(), -1);
      QVERIFY(!form->Options().NewLine && form->Options().Pause);
    }
    const QByteArray written = ReadIni();
    // Written back with the section and key as the file spelled them and the spaces gone. The
    // out-of-range 99 is stored as -1, and the comment line is dropped.
    QVERIFY2(written.startsWith("[MORVEX]\r\nDIR=/srv/out\r\nvideocodec=-1\r\n"), written);
    QVERIFY(!written.contains("my settings"));
  }

  void aBadValueCostsOnlyThatValue() {
    // "abc" and "maybe" each cost one error message and fall back to their defaults, in reading
    // order; "TRUE" and "1" are accepted.
    WriteIni("[morvex]\nsize=abc\nNewLine=maybe\nDosWindow=TRUE\nForce=1\n");
    auto form = MakeForm();
    QCOMPARE(dialogs_.messages.size(), 2);
    QCOMPARE(dialogs_.messages[0].text, QStringLiteral("'abc' は整数ではありません."));
    QCOMPARE(dialogs_.messages[1].text, QStringLiteral("'maybe' は整数ではありません."));
    QCOMPARE(dialogs_.messages[0].icon, MessageIcon::Error);
    QCOMPARE(form->ComboBox2->currentIndex(), 0);
    QVERIFY(form->Options().NewLine);  // its default
    QVERIFY(form->Options().DosWindow && form->Options().Force);
    QVERIFY(!form->JvCreateProcess1->Console().redirect);
    form.reset();
    // The rejected size value is written back as its default, 0.
    QVERIFY(ReadIni().contains("size=0\r\n"));
  }

  // One start without setting.ini, or with one that lacks a list, must not cost the choices
  // that the next start with the presets selects again.
  void aChoiceOfAMissingListWaitsForTheNextStart() {
    // Four entries in each list, so the stored indexes 0 to 3 are all in range at the second
    // start.
    const QByteArray fourEach =
        "[videocodec]\nCOUNT=4\n[audiocodec]\nCOUNT=4\n[size]\nCOUNT=4\n[container]\nCOUNT=4\n";
    const QByteArray choices =
        "[morvex]\r\nvideocodec=3\r\nsize=2\r\naudiocodec=1\r\ncontainer=3\r\n";
    // Worked cases: with no or an empty setting.ini, every stored choice is written back
    // unchanged. With COUNT=2 for videocodec and COUNT=1 for container, the stored 3 is out of
    // range in both and is written as -1. COUNT=9 keeps audiocodec's 1, and the missing [size]
    // keeps its 2.
    const struct {
      const char* name;
      std::optional<QByteArray> presets;  // none: no setting.ini
      QByteArray written;                 // the choices in morvex.ini after the start
      int videocodec, container;          // selected at the next start with four entries each
    } cases[] = {
        {"no setting.ini", std::nullopt,
         "videocodec=3\r\nsize=2\r\naudiocodec=1\r\ncontainer=3\r\n", 3, 3},
        {"an empty setting.ini", QByteArray(),
         "videocodec=3\r\nsize=2\r\naudiocodec=1\r\ncontainer=3\r\n", 3, 3},
        {"a setting.ini without [size]",
         "[videocodec]\nCOUNT=2\n[audiocodec]\nCOUNT=9\n"
         "[container]\nCOUNT=1\n",
         "videocodec=-1\r\nsize=2\r\naudiocodec=1\r\ncontainer=-1\r\n", -1, -1},
    };
    for (const auto& c : cases) {
      qInfo("%s", c.name);
      WriteIni(choices);
      // The file left by the previous case is removed first, so each case starts only from its own
      // presets.
      QVERIFY(QFile::remove(folder_->Path(QStringLiteral("setting.ini"))));
      if (c.presets) QVERIFY(folder_->Write(QStringLiteral("setting.ini"), *c.presets));
      // Built and destroyed at once: one full start that reads the file and writes it back.
      MakeForm().reset();
      const QByteArray written = ReadIni();
      QVERIFY2(written.contains("[morvex]\r\n" + c.written), c.name);

      QVERIFY(folder_->Write(QStringLiteral("setting.ini"), fourEach));
      auto form = MakeForm();
      QCOMPARE(form->ComboBox1->currentIndex(), c.videocodec);
      // These two lists keep their stored values in every case.
      QCOMPARE(form->ComboBox2->currentIndex(), 2);
      QCOMPARE(form->ComboBox4->currentIndex(), 1);
      QCOMPARE(form->ComboBox5->currentIndex(), c.container);
    }
  }

  void aReadOnlyFileIsLeftUntouched() {
    WriteIni("[morvex]\nvideocodec=1\n");
    // The owner loses write access, so nothing the start changes may reach the file.
    QFile::setPermissions(Ini(), QFile::ReadOwner | QFile::ReadGroup);
    const QByteArray before = ReadIni();
    {
      auto form = MakeForm();
      QCOMPARE(form->ComboBox1->currentIndex(), 1);
      form->ComboBox1->setCurrentIndex(2);
      form->ApplyOptions({false, true, false, true});
      form->show();
      form->close();
    }
    QCOMPARE(ReadIni(), before);
  }

  void theMainWindowComesBackWhereItWasLeft() {
    LeaveMainWindowAt(QPoint(240, 130));
    const QByteArray written = ReadIni();
    // NormPos begins with the left and top of the place where the window was left.
    QVERIFY2(written.contains("NormPos=240,130,"), written);
    QVERIFY(written.contains("ShowCmd=1\r\n"));
    auto form = MakeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->pos(), QPoint(240, 130));
  }

  // What a start restores is what it saves again: the window never moves by itself.
  void theSavedPlaceIsTheRestoredPlace() {
    LeaveMainWindowAt(QPoint(240, 130));
    const QByteArrayList first = NormPosLines(ReadIni(), "Form1");
    QCOMPARE(first.size(), 2);
    QVERIFY2(first[1].startsWith("NormPos=240,130,"), first[1]);
    // Three more starts each restore the place and save it again, byte for byte the same NormPos
    // lines.
    for (int start = 0; start < 3; ++start) {
      auto form = MakeForm();
      form->show();
      QVERIFY(QTest::qWaitForWindowExposed(form.get()));
      QCOMPARE(form->frameGeometry().topLeft(), QPoint(240, 130));
      form->close();
      form.reset();
      QCOMPARE(NormPosLines(ReadIni(), "Form1"), first);
    }
  }

  // A window closed before the window system put it on screen had no place of its own:
  // nothing is invented for it, and what was stored stays.
  void aWindowNeverOnScreenSavesNoPlace_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("nothing stored") << QByteArray();
    QTest::newRow("a place stored") << QByteArray("[Form1]\r\nNormPos=240,130,250,140\r\n");
  }

  void aWindowNeverOnScreenSavesNoPlace() {
    QFETCH(QByteArray, stored);
    // The empty row writes nothing, so morvex.ini does not exist before this start.
    if (!stored.isEmpty()) WriteIni(stored);
    {
      auto form = MakeForm();
      // Closed straight after show, without waiting for the window to be exposed.
      form->show();
      form->close();
    }
    const QByteArray written = ReadIni();
    QVERIFY2(written.startsWith("[Form1]\r\n"), written);
    // Expected: no NormPos line for the empty row, and the stored line unchanged for the other.
    QCOMPARE(NormPosLines(written, "Form1"), NormPosLines(stored, "Form1"));
  }

  void aPlacementVersionBelowZeroIsNotRestored() {
    // With FormVersion below zero the stored NormPos is ignored, so the window is not expected at
    // 240,130.
    WriteIni("[Form1]\nFormVersion=-1\nNormPos=240,130,841,606\n");
    auto form = MakeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->pos(), QPoint(192, 108));
  }
};

QTEST_MAIN(SettingsLifecycleTest)
#include "settings_lifecycle_test.moc"
