/*
 * Drives the splash and about window through the same start and stop steps the program uses, in a
 * temporary program folder that each test fills first with a picture and sometimes a settings
 * file. Start builds the main window and the splash and attaches one to the other. Stop destroys
 * them splash first, which is when the settings get written. Picture tests write JPEG data whose
 * lowest ten rows have a second colour, so grabbing the window shows whether its lower edge is cut
 * off. Fallback tests check the bold text label and the design size instead.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "app/tform1.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "app/tform2.h"

using namespace morvex;

namespace {

// The exact label text expected whenever a picture was looked for and not shown; VerifyFallback
// compares it whole, so any change to its line breaks fails.
const QString kFallbackText = QStringLiteral(
    "morvex ver.2.1 \nmorvex project\n\n"
    "スプラッシュウインドウ用画像(splash.jpg)が見つかりませんでした\n");
// The window size when no picture sets it; both the fallback and the no-restore cases expect
// exactly this.
const QSize kDesignSize(633, 258);

const QColor kTop(20, 60, 200);
// The two colours are far apart in red and blue, so after JPEG compression each still falls within
// Near of its own colour and not of the other.
const QColor kBottom(220, 30, 30);

// A picture whose lowest ten rows differ from the rest, so that a cut-off lower edge shows.
QByteArray Jpeg(QSize size, const char* format = "JPEG") {
  QImage image(size, QImage::Format_RGB32);
  image.fill(kTop);
  // For 300 by 100 this paints rows 90 to 99, and VerifyPicture samples row 98, so a window two or
  // more rows short loses the sampled bottom colour.
  for (int y = size.height() - 10; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, y, kBottom);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Quality 95 keeps the colours close enough for Near; with format PNG the same call gives a PNG
  // file under the .jpg name.
  image.save(&buffer, format, 95);
  return bytes;
}

// The same stream with other dimensions in its frame header: the decoder believes the
// header, whatever the data holds.
QByteArray WithDimensions(QByteArray jpeg, int width, int height) {
  // The first FF C0 marker opens the baseline frame header: two marker bytes, two length bytes and
  // one precision byte come before height and width, hence offsets 5 to 8, each a big-endian
  // 16-bit value.
  const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  // An empty result tells the caller that no frame header was found;
  // hugePictureIsScaledToTheScreen checks for it.
  if (frame < 0) return {};
  // For width 20000 the two bytes become 78 and 32, since 78 times 256 plus 32 is 20000.
  jpeg[frame + 5] = static_cast<char>(height >> 8);
  jpeg[frame + 6] = static_cast<char>(height & 0xFF);
  jpeg[frame + 7] = static_cast<char>(width >> 8);
  jpeg[frame + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

// A tolerance of under 40 per channel absorbs JPEG colour drift: a shown (45, 70, 190) is near
// kTop, as the differences are 25, 10 and 10.
bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
         std::abs(a.blue() - b.blue()) < 40;
}

}  // namespace

class TForm2Test : public QObject {
  Q_OBJECT

private:
  // Recreated in init for each test, so no picture or settings file carries over from one test to
  // the next.
  std::unique_ptr<ProgramFolder> folder_;
  RecordingDialogs dialogs_;
  // The messages the splash hands to its placement-error callback, in order of arrival;
  // noRestoreMeansNoPicture compares them.
  QStringList placementErrors_;
  std::unique_ptr<TestMainWindow> form1_;
  std::unique_ptr<TForm2> form2_;

  QString Path(const QString& name) const { return folder_->Path(name); }

  void Write(const QString& name, const QByteArray& content) {
    QVERIFY(folder_->Write(name, content));
  }

  // The main window and the splash as the program starts them.
  void Start() {
    // The splash takes the main window's settings and program folder, so the main window must be
    // built first.
    form1_ = MakeTestWindow(folder_->Environment(dialogs_));
    form2_ = std::make_unique<TForm2>(form1_->Settings(), form1_->appPaths().ExeFolder,
                                      CodePage::Utf8(), [this](const std::string& message) {
                                        placementErrors_ << QString::fromStdString(message);
                                      });
    form1_->AttachSplash(form2_.get());
  }

  // The program ends: the splash goes first, then the main window writes morvex.ini.
  void Stop() {
    form2_.reset();
    form1_.reset();
  }

  // The start-up splash: shown without modality, then closed.
  void ShowSplash() {
    // The splash path: shown and closed without a modal loop, so the checks run right after;
    // waiting for exposure makes sure it reached the screen before it is closed.
    form2_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form2_.get()));
    form2_->close();
    QVERIFY(!form2_->isVisible());
  }

  // The about command, acting on the box once it is up; the box is closed afterwards if
  // the action left it open.
  void ShowAbout(const std::function<void()>& act) {
    // Queued with zero delay before A2Click, the timer fires inside the modal loop that call runs,
    // which is why the box is visible and is the active modal widget when act runs.
    QTimer::singleShot(0, form2_.get(), [this, act] {
      QVERIFY(form2_->isVisible());
      QCOMPARE(QApplication::activeModalWidget(), form2_.get());
      act();
      if (form2_->isVisible()) form2_->close();
    });
    form1_->A2Click();
    QVERIFY(!form2_->isVisible());
  }

  // Checks every trait of the no-picture window: title, empty pixmap, label text, place, natural
  // size, bold 16-pixel font and the design size.
  void VerifyFallback() {
    QCOMPARE(form2_->windowTitle(), QStringLiteral("morvex ver.2.1 "));
    QVERIFY(form2_->Image1->pixmap().isNull());
    QVERIFY(form2_->Label1->isVisibleTo(form2_.get()));
    QCOMPARE(form2_->Label1->text(), kFallbackText);
    QCOMPARE(form2_->Label1->pos(), QPoint(16, 24));
    QCOMPARE(form2_->Label1->size(), form2_->Label1->sizeHint());
    QVERIFY(form2_->Label1->font().bold());
    QCOMPARE(form2_->Label1->font().pixelSize(), 16);
    QCOMPARE(form2_->size(), kDesignSize);
  }

  // The picture sits at the top left with its own size, and the window takes that same size; the
  // grab then samples row 2 for the top colour and the second-to-last row for the bottom band.
  void VerifyPicture(QSize size) {
    QVERIFY(!form2_->Label1->isVisibleTo(form2_.get()));
    QCOMPARE(form2_->Image1->pixmap().size(), size);
    QCOMPARE(form2_->Image1->geometry(), QRect(QPoint(0, 0), size));
    // The client area is the picture: its lower edge is inside the window.
    QCOMPARE(form2_->size(), size);
    const QImage shown = form2_->grab().toImage();
    QVERIFY(Near(shown.pixelColor(size.width() / 2, 2), kTop));
    QVERIFY(Near(shown.pixelColor(size.width() / 2, size.height() - 2), kBottom));
  }

private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    // Assigning a fresh RecordingDialogs drops whatever the previous test recorded.
    dialogs_ = RecordingDialogs();
    placementErrors_.clear();
  }

  // Stop runs even after a failed check, destroying the splash before the main window.
  void cleanup() { Stop(); }

  void fallbackTextWhenThePictureCannotBeShown_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty") << "empty";
    QTest::newRow("a PNG picture") << "png";
    QTest::newRow("cut short") << "truncated";
    // A folder named splash.jpg exists but cannot be read as a file.
    QTest::newRow("a folder") << "folder";
#ifndef _WIN32
    // Windows has no mkfifo; this row ends only if the splash does not sit waiting for a writer to
    // the pipe.
    QTest::newRow("a named pipe nobody writes to") << "fifo";
#endif
  }

  void fallbackTextWhenThePictureCannotBeShown() {
    QFETCH(QString, kind);
    const QString name = QStringLiteral("splash.jpg");
    if (kind == QLatin1String("empty")) Write(name, {});
    if (kind == QLatin1String("png")) Write(name, Jpeg(QSize(300, 100), "PNG"));
    // The first 40 bytes keep the start of the JPEG stream but lose the image data.
    if (kind == QLatin1String("truncated")) Write(name, Jpeg(QSize(300, 100)).left(40));
    if (kind == QLatin1String("folder")) QVERIFY(QDir(folder_->Path()).mkdir(name));
#ifndef _WIN32
    if (kind == QLatin1String("fifo"))
      QCOMPARE(::mkfifo(QFile::encodeName(folder_->Path() + u'/' + name).constData(), 0600), 0);
#endif
    Start();
    ShowSplash();
    VerifyFallback();
    // The about box shows the same fallback, so the failed lookup is not retried when it opens.
    ShowAbout([this] { VerifyFallback(); });
  }

  void pictureGivesTheClientAreaItsSize() {
    Write(QStringLiteral("splash.jpg"), Jpeg(QSize(300, 100)));
    Start();
    ShowSplash();
    VerifyPicture(QSize(300, 100));
  }

  void hugePictureIsScaledToTheScreen() {
    // The header claims 20000 by 10000, a 2 to 1 shape, while the data stays that of a 300 by 100
    // picture.
    const QByteArray huge = WithDimensions(Jpeg(QSize(300, 100)), 20000, 10000);
    QVERIFY(!huge.isEmpty());
    Write(QStringLiteral("splash.jpg"), huge);
    Start();
    ShowSplash();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize shown = form2_->Image1->pixmap().size();
    QVERIFY(!shown.isEmpty());
    // The picture fits inside the available screen area with one side touching it: on a 1920 by
    // 1080 area a 2 to 1 picture becomes 1920 by 960.
    QVERIFY(shown.width() <= screen.width() && shown.height() <= screen.height());
    QVERIFY(shown.width() == screen.width() || shown.height() == screen.height());
    // Two pixels of slack allow for rounding when only one side is scaled to the screen.
    QVERIFY(std::abs(shown.width() - 2 * shown.height()) <= 2);  // proportions kept
    QCOMPARE(form2_->size(), shown);
  }

  void clickOnThePictureClosesSplashAndAboutBox() {
    Write(QStringLiteral("splash.jpg"), Jpeg(QSize(300, 100)));
    Start();
    form2_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form2_.get()));
    QTest::mouseClick(form2_->Image1, Qt::LeftButton, {}, QPoint(150, 50));
    QVERIFY(!form2_->isVisible());
    // The close was a close: the place is kept in the window's own section.
    QVERIFY(form1_->Settings().HasKey("Form2\\NormPos"));
    form2_->close();  // the end of the splash wait changes nothing visible

    // The spy is set up only after the splash has closed, so it counts the about box alone: one
    // click must end it exactly once, as Rejected.
    QSignalSpy finished(form2_.get(), &QDialog::finished);
    ShowAbout([this] { QTest::mouseClick(form2_->Image1, Qt::LeftButton, {}, QPoint(5, 95)); });
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
  }

  void pictureIsReadOnlyAtTheFirstShowing() {
    Write(QStringLiteral("splash.jpg"), Jpeg(QSize(300, 100)));
    Start();
    ShowSplash();
    // A file of a different size, 200 by 50, makes it visible if the picture were read again when
    // the about box opens.
    Write(QStringLiteral("splash.jpg"), Jpeg(QSize(200, 50)));
    ShowAbout([this] { VerifyPicture(QSize(300, 100)); });
  }

  void pictureAddedAfterStartIsNotShownUntilNextStart() {
    Start();
    ShowSplash();
    Write(QStringLiteral("splash.jpg"), Jpeg(QSize(300, 100)));
    ShowAbout([this] { VerifyFallback(); });
    // A fresh Start reads the folder again, so the picture added in the meantime shows now.
    Stop();
    Start();
    ShowSplash();
    VerifyPicture(QSize(300, 100));
  }

  void noRestoreMeansNoPicture_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("error");
    // The first row expects no placement message; the second, though its section name is in lower
    // case, expects the parse error, so the section is found regardless of case.
    QTest::newRow("FormVersion below 0")
        << QByteArray("[Form2]\r\nFormVersion=-1\r\n") << QString();
    QTest::newRow("bad number") << QByteArray("[form2]\r\nFormVersion=0\r\nShowCmd=x\r\n")
                                << QStringLiteral("'x' は整数ではありません");
  }

  void noRestoreMeansNoPicture() {
    QFETCH(QByteArray, section);
    QFETCH(QString, error);
    Write(QStringLiteral("morvex.ini"), section);
    Write(QStringLiteral("splash.jpg"), Jpeg(QSize(300, 100)));
    Start();
    ShowSplash();
    // A valid picture is in the folder, yet with no restorable placement it is not loaded and the
    // design size stays.
    QVERIFY(form2_->Image1->pixmap().isNull());
    QCOMPARE(form2_->size(), kDesignSize);
    // The window names the program without claiming that a picture was looked for.
    QVERIFY(form2_->Label1->isVisibleTo(form2_.get()));
    QVERIFY(form2_->Label1->text().startsWith(QStringLiteral("morvex ver.2.1 \n")));
    QVERIFY(!form2_->Label1->text().contains(QStringLiteral("splash.jpg")));
    // An empty error column stands for no message at all, not for one empty message.
    QCOMPARE(placementErrors_, error.isEmpty() ? QStringList() : QStringList{error});
  }

  void movedAboutBoxComesBackThereAtTheNextStart() {
    Write(QStringLiteral("splash.jpg"), Jpeg(QSize(300, 100)));
    Start();
    ShowSplash();
    const QPoint place(37, 53);
    ShowAbout([this, place] { form2_->move(place); });
    Stop();
    QFile ini(Path(QStringLiteral("morvex.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().startsWith("[Form2]\r\nFormVersion=0\r\n"));

    // The bytes written by the first run are kept, to show that the second run writes the same
    // file back.
    const QByteArray saved = folder_->Read(QStringLiteral("morvex.ini"));

    Start();
    form2_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form2_.get()));
    // The frame, not the client area, lands on the saved place.
    QCOMPARE(form2_->frameGeometry().topLeft(), place);
    VerifyPicture(QSize(300, 100));
    // The place restored is the place saved again.
    form2_->close();
    Stop();
    QCOMPARE(folder_->Read(QStringLiteral("morvex.ini")), saved);
  }

  // Ended at once, as by a signal during the splash: the window was never on screen, so no
  // rectangle is saved for it and a stored one stays.
  void splashEndedBeforeItIsOnScreenKeepsTheStoredPlace_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("written");
    // With nothing stored, the section holds only FormVersion followed by a blank line, with no
    // NormPos.
    QTest::newRow("nothing stored")
        << QByteArray() << QByteArray("[Form2]\r\nFormVersion=0\r\n\r\n");
    // A stored NormPos is written back unchanged, since the window never reached the screen.
    QTest::newRow("a place stored")
        << QByteArray("[Form2]\r\nFormVersion=0\r\nNormPos=37,53,480,275\r\n")
        << QByteArray("[Form2]\r\nFormVersion=0\r\nNormPos=37,53,480,275\r\n\r\n");
  }

  void splashEndedBeforeItIsOnScreenKeepsTheStoredPlace() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, written);
    if (!stored.isEmpty()) Write(QStringLiteral("morvex.ini"), stored);
    Write(QStringLiteral("splash.jpg"), Jpeg(QSize(300, 100)));
    Start();
    // Closing right after show, with no events handled in between, leaves the window never
    // exposed.
    form2_->show();
    form2_->close();
    Stop();
    const QByteArray ini = folder_->Read(QStringLiteral("morvex.ini"));
    // QVERIFY2 prints the whole file on failure, and startsWith lets other sections follow.
    QVERIFY2(ini.startsWith(written), ini);
  }
};

QTEST_MAIN(TForm2Test)
#include "tform2_test.moc"
