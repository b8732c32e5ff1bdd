/*
 * Tests the run journal. A journal left in the journal folder by an interrupted run is offered
 * through a question at the next start. Yes puts the unconverted rows back with their preset
 * choices and output folder, no sets the journal aside, and either way the half-written output
 * goes and the question is not asked again. KilledDuringTheSecond builds the interrupted state,
 * LeaveInterrupted writes it through OwnedJournal as a run would, and LiveJournal reads back a
 * live run's journal. An unattended start must not touch the journal, and a live run keeps it up
 * to date until it ends.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "platform/journal_spelling.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "run_to_end.h"
#include "runner/journal_folder.h"
#include "runner/run_journal.h"
#include "tests/support/file_bytes.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

// Two presets in each list, so that a restored choice differs from the first one.
constexpr char kTwoPresetsEach[] =
    "[videocodec]\nCOUNT=2\nLABEL0=v0\nPARAM0=-vcodec x\nLABEL1=v1\nPARAM1=-vcodec y\n"
    "[audiocodec]\nCOUNT=2\nLABEL0=a0\nPARAM0=-acodec x\nLABEL1=a1\nPARAM1=-acodec y\n"
    "[size]\nCOUNT=2\nLABEL0=s0\nPARAM0=\nLABEL1=s1\nPARAM1=-s 2x2\n"
    "[container]\nCOUNT=2\nLABEL0=c0\nPARAM0=.mp4\nLABEL1=c1\nPARAM1=.mkv\n";

// Two files remain: b.avi, which was converting, and c.avi, which was waiting.
const QString kQuestionForTwo =
    QStringLiteral("前回の変換が途中で終わりました。残りのファイル (2 個) を一覧に戻しますか?");

}  // namespace

class InterruptedRunTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<ProgramFolder> folder_;
  RecordingDialogs dialogs_;

  fs::path Journals() const {
    return fs::path(folder_->Path(QStringLiteral("journal")).toStdString());
  }
  // As the system spells it, as the list and the run do.
  fs::path File(const char* name) const {
    return fs::path(QDir::toNativeSeparators(folder_->Path(QString::fromUtf8(name))).toStdString());
  }
  // Spelled as the journal stores paths, so it can be compared with journal fields directly.
  std::string Spelled(const char* name) const { return JournalSpelling(File(name)); }

  // Arguments make the start unattended.
  std::unique_ptr<TForm1> MakeForm(std::vector<std::string> arguments = {}) {
    MainWindowEnvironment environment = folder_->Environment(dialogs_, std::move(arguments));
    environment.journalFolder = Journals();
    return MakeTestWindow(environment);
  }

  // What a run killed during its second file leaves: the first converted, the second's
  // temporary output, the third waiting.
  RunJournal KilledDuringTheSecond() const {
    RunJournal journal;
    // Every pick is index 1, so a restored choice stands apart from the default 0.
    journal.heading.presets = {PresetPick{1, "v1"}, PresetPick{1, "s1"}, PresetPick{1, "a1"},
                               PresetPick{1, "c1"}};
    journal.heading.folder = Spelled("out");
    journal.rows = {
        {Spelled("a.avi"), JournalRowState::Converted, Spelled("out/a.mkv")},
        {Spelled("b.avi"), JournalRowState::Converting, Spelled("out/.morvex-output-9-2-b.mkv")},
        {Spelled("c.avi"), JournalRowState::Waiting, ""},
    };
    return journal;
  }

  void LeaveInterrupted(const RunJournal& journal) {
    // Written and flushed, the journal stays in the folder for the next form to find.
    std::unique_ptr<OwnedJournal> owned = OwnedJournal::Begin(Journals(), 9, journal);
    QVERIFY(owned);
    owned->Flush();
  }

  QStringList JournalNames() const {
    QStringList names;
    std::error_code error;
    // The error_code form turns a missing folder into an empty list instead of an exception.
    for (fs::directory_iterator it(Journals(), error), end; !error && it != end;
         it.increment(error))
      names << QString::fromStdString(it->path().filename().string());
    // Sorted so comparisons do not depend on directory order.
    names.sort();
    return names;
  }

  // Returns the first .journal file that reads completely; aside files and unreadable ones are
  // skipped.
  std::optional<RunJournal> LiveJournal() const {
    for (const QString& name : JournalNames()) {
      if (!name.endsWith(QStringLiteral(".journal"))) continue;
      const ParsedJournal parsed = ParseJournal(ReadFileBytes(Journals() / name.toStdString()));
      if (parsed.reading == JournalReading::Read) return parsed.journal;
    }
    return std::nullopt;
  }

private slots:
  // Both outputs exist on disk, so the tests can tell which one the restore removes.
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    dialogs_ = RecordingDialogs();
    QVERIFY(folder_->InstallConverter());
    QVERIFY(folder_->Write(QStringLiteral("setting.ini"), kTwoPresetsEach));
    QVERIFY(QDir(folder_->Path()).mkdir(QStringLiteral("out")));
    for (const char* name :
         {"a.avi", "b.avi", "c.avi", "out/a.mkv", "out/.morvex-output-9-2-b.mkv"})
      WriteFileBytes(File(name), "bytes");
  }

  void theDefaultAnswerListsWhatWasNotConvertedWithItsChoices() {
    LeaveInterrupted(KilledDuringTheSecond());
    auto form = MakeForm();
    form->OfferInterruptedRun();
    QCOMPARE(dialogs_.questions, QStringList{kQuestionForTwo});
    // Nothing changes before the answer.
    QCOMPARE(form->FileCount(), 0);
    // Answers the pending question; nothing changes before this.
    dialogs_.Answer(true);

    // a.avi was converted, so only b.avi and c.avi return.
    QCOMPARE(GridColumn(*form, 0),
             (QStringList{QDir::toNativeSeparators(folder_->Path(QStringLiteral("b.avi"))),
                          QDir::toNativeSeparators(folder_->Path(QStringLiteral("c.avi")))}));
    for (const QComboBox* list :
         {form->ComboBox1, form->ComboBox2, form->ComboBox4, form->ComboBox5})
      QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(form->JvDirectoryEdit1->text(),
             QDir::toNativeSeparators(folder_->Path(QStringLiteral("out"))));
    // The second file's temporary output goes, but the finished a.mkv stays.
    QVERIFY(!fs::exists(File("out/.morvex-output-9-2-b.mkv")));
    QCOMPARE(ReadFileBytes(File("out/a.mkv")), std::string("bytes"));
    QCOMPARE(JournalNames(), QStringList());
    QVERIFY(!form->RunUnderWay());

    // The start after that asks nothing.
    auto next = MakeForm();
    // The journal is gone, so the question count stays at one.
    next->OfferInterruptedRun();
    QCOMPARE(dialogs_.questions.size(), 1);
  }

  void aDeclinedRunIsKeptAsideAndNotOfferedAgain() {
    LeaveInterrupted(KilledDuringTheSecond());
    auto form = MakeForm();
    form->OfferInterruptedRun();
    dialogs_.Answer(false);
    QCOMPARE(form->FileCount(), 0);
    QCOMPARE(form->ComboBox1->currentIndex(), 0);
    QVERIFY(!fs::exists(File("out/.morvex-output-9-2-b.mkv")));
    // Declining keeps the journal under an aside name that the next start does not offer.
    QCOMPARE(JournalNames(), QStringList{QStringLiteral("run-9-1.aside")});
    auto next = MakeForm();
    next->OfferInterruptedRun();
    QCOMPARE(dialogs_.questions.size(), 1);
  }

  // The first pick names a label not in setting.ini and the folder does not exist, so the current
  // choices stay. gone.avi is missing and is not counted; the failed a.avi is counted with b.avi
  // and c.avi, making 3.
  void whatIsGoneIsSaidAndTheCurrentChoicesStay() {
    RunJournal journal = KilledDuringTheSecond();
    journal.heading.presets[0].label = "a codec setting.ini lost";
    journal.heading.folder = Spelled("removed folder");
    journal.rows.push_back({Spelled("gone.avi"), JournalRowState::Waiting, ""});
    journal.rows.push_back({Spelled("a.avi"), JournalRowState::Failed, ""});
    LeaveInterrupted(journal);
    auto form = MakeForm();
    form->JvDirectoryEdit1->setText(QDir::toNativeSeparators(folder_->Path()));
    form->OfferInterruptedRun();
    QCOMPARE(dialogs_.questions.size(), 1);
    const QString question = dialogs_.questions.constFirst();
    QVERIFY2(question.startsWith(
                 QStringLiteral("前回の変換が途中で終わりました。残りのファイル (3 個)")),
             qPrintable(question));
    QVERIFY(question.contains(QStringLiteral("うち 1 個は変換に失敗したファイルです")));
    QVERIFY(question.contains(QStringLiteral("見つからないファイル 1 個は戻せません")));
    QVERIFY(question.contains(QStringLiteral("現在の設定のままにします")));
    dialogs_.Answer(true);
    QCOMPARE(form->FileCount(), 3);
    // The lost label leaves the first list at 0, while the next list still takes the saved index
    // 1.
    QCOMPARE(form->ComboBox1->currentIndex(), 0);
    QCOMPARE(form->ComboBox2->currentIndex(), 1);
    QCOMPARE(form->JvDirectoryEdit1->text(), QDir::toNativeSeparators(folder_->Path()));
  }

  void anUnattendedStartNeverAsksNorTouchesTheJournal() {
    LeaveInterrupted(KilledDuringTheSecond());
    const QStringList before = JournalNames();
    // A command-line file makes the start unattended: no question, journal files unchanged,
    // temporary output kept.
    auto form = MakeForm({folder_->Path(QStringLiteral("c.avi")).toStdString()});
    form->OfferInterruptedRun();
    QCOMPARE(dialogs_.questions, QStringList());
    QCOMPARE(JournalNames(), before);
    QVERIFY(fs::exists(File("out/.morvex-output-9-2-b.mkv")));
  }

  void theJournalFollowsTheRunAndGoesWhenItEnds() {
    auto form = MakeForm();
    form->JvDirectoryEdit1->setText(QDir::toNativeSeparators(folder_->Path(QStringLiteral("out"))));
    // slow.avi keeps the run in its second file long enough to read the journal mid-run.
    WriteFileBytes(File("slow.avi"), "bytes");
    form->AddFiles({folder_->Path(QStringLiteral("a.avi")),
                    folder_->Path(QStringLiteral("slow.avi")),
                    folder_->Path(QStringLiteral("c.avi"))});
    form->G1Click();
    std::optional<RunJournal> journal;
    // Polls until the journal has all three rows and the second is converting.
    QVERIFY(QTest::qWaitFor([&] {
      journal = LiveJournal();
      return journal && journal->rows.size() == 3 &&
             journal->rows[1].state == JournalRowState::Converting;
    }));
    QCOMPARE(journal->rows[0].state, JournalRowState::Converted);
    // Container pick 0 gives .mp4.
    QCOMPARE(journal->rows[0].file, Spelled("out/a.mp4"));
    QVERIFY(FromJournalSpelling(journal->rows[1].file)
                .filename()
                .string()
                .starts_with(".morvex-output-"));
    QCOMPARE(journal->rows[2].state, JournalRowState::Waiting);
    QCOMPARE(journal->heading.folder, Spelled("out"));
    QCOMPARE(journal->heading.presets[0], (PresetPick{0, "v0"}));

    // A file dropped meanwhile joins the run's journal at once.
    form->AddFiles({folder_->Path(QStringLiteral("b.avi"))});
    QVERIFY(QTest::qWaitFor([&] {
      journal = LiveJournal();
      return journal && journal->rows.size() == 4;
    }));
    QCOMPARE(journal->rows[3].input, Spelled("b.avi"));

    // Stopping the run ends it, and the journal must then disappear from the folder.
    form->S1Click();
    QVERIFY(QTest::qWaitFor([&] { return !form->RunUnderWay(); }));
    QVERIFY(QTest::qWaitFor([&] { return JournalNames().isEmpty(); }));
  }
};

}  // namespace morvex

QTEST_MAIN(morvex::InterruptedRunTest)
#include "interrupted_run_test.moc"
