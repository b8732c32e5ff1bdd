#include "app/tform2.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/native_path.h"
#include "platform/qt_fonts.h"
#include "platform/regular_file.h"
#include "text/paths.h"

namespace morvex {

namespace {

const QString kCaption = QStringLiteral("morvex ver.2.1 ");
// Names the program; the designed text of Label1, shown as long as nobody looked for the
// picture (a stored placement that is never restored).
const QString kNameLines = QStringLiteral("morvex ver.2.1 \nmorvex project\n");
const QString kPictureMissing =
    QStringLiteral("\nスプラッシュウインドウ用画像(splash.jpg)が見つかりませんでした\n");

constexpr QSize kDesignClientSize(633, 258);
constexpr QRect kDesignImage(0, 0, 441, 201);
constexpr QPoint kLabelPosition(16, 24);
// A splash picture is a few hundred kilobytes; a file far beyond that is not read at all.
constexpr std::size_t kMaxPictureBytes = 64u * 1024u * 1024u;
// Used only when no screen can be asked.
constexpr QSize kFallbackScreenSize(1920, 1080);

// The placement section named by a storage path: "%FORM_NAME%" (any letter case) stands
// for the window's object name, and the path ends in a backslash.
std::string SectionOfStoragePath(QString path, const QString& formName) {
  path.replace(QStringLiteral("%FORM_NAME%"), formName, Qt::CaseInsensitive);
  if (path.endsWith(u'\\')) path.chop(1);
  return path.toStdString();
}

// The whole file, or nothing when it is missing, not a regular file (never waited for, as
// a named pipe would be), unreadable or larger than any splash picture should be.
std::optional<QByteArray> ReadWholeFile(const std::filesystem::path& path) {
  const RegularFile file = ReadRegularFile(path, kMaxPictureBytes);
  if (file.status != RegularFileStatus::Read) return std::nullopt;
  return QByteArray(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()));
}

// The picture through the JPEG decoder only, as the file's extension says; whatever else
// the bytes might be is no picture here. A picture larger than `limit` is decoded at a
// reduced scale that fits it, so that a huge file costs neither gigabytes nor a window
// beyond the screen.
QImage DecodeJpeg(const QByteArray& bytes, const QSize& limit) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, "jpeg");
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (size.isEmpty()) return {};
  if (size.width() > limit.width() || size.height() > limit.height())
    reader.setScaledSize(size.scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  return reader.read();
}

QSize ScreenLimit(const QWidget& window) {
  const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
  if (screen == nullptr) screen = window.screen();
  return screen != nullptr ? screen->availableGeometry().size() : kFallbackScreenSize;
}

}  // namespace

TForm2::TForm2(IniFileStorage& store, std::string exeFolder, const CodePage& cp,
               FormPlacement::ErrorReport reportError, QWidget* parent)
    : QDialog(parent), exe_folder_(std::move(exeFolder)), code_page_(cp) {
  setObjectName(QStringLiteral("Form2"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(ProportionalGothic(12));
  setFixedSize(kDesignClientSize);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setGeometry(kDesignImage);
  Image1->installEventFilter(this);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setFont(ProportionalGothic(16, true));
  Label1->move(kLabelPosition);
  ShowText(kNameLines);

  placement_.emplace(*this, store,
                     SectionOfStoragePath(QStringLiteral("%FORM_NAME%\\"), objectName()),
                     std::move(reportError));
  placement_->AfterRestorePlacement = [this] { JvFormStorage1AfterRestorePlacement(); };
  FormCreate();
}

TForm2::~TForm2() {
  placement_->WindowDestroyed();
}

void TForm2::FormCreate() {
  setWindowTitle(kCaption);
}

void TForm2::JvFormStorage1AfterRestorePlacement() {
  Label1->hide();
  // The window then keeps the size it has: designed, or as restored.
  if (!LoadSplash()) ShowText(kNameLines + kPictureMissing);
}

bool TForm2::LoadSplash() {
  try {
    const std::optional<QByteArray> bytes = ReadWholeFile(NativePath(
        PathInFolder(exe_folder_, "splash.jpg", NativePathStyle(), code_page_), code_page_));
    if (!bytes) return false;
    const QImage picture = DecodeJpeg(*bytes, ScreenLimit(*this));
    if (picture.isNull()) return false;
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->setGeometry(QRect(QPoint(0, 0), picture.size()));
    // The client area, not the outer window, takes the picture's size: a caption bar
    // taller than the old allowance would otherwise hide the picture's lower edge.
    setFixedSize(picture.size());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TForm2::ShowText(const QString& text) {
  Label1->setText(text);
  Label1->adjustSize();
  Label1->raise();
  Label1->show();
}

void TForm2::Image1Click() {
  // Through the close request, so that the placement is saved; a modal box ends rejected.
  close();
}

void TForm2::showEvent(QShowEvent* event) {
  placement_->WindowShowing();
  QDialog::showEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  if (event->isAccepted()) placement_->WindowClosed();
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  // Escape would only hide the dialog; closing it keeps its place like the close button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && Image1->rect().contains(mouse->position().toPoint())) {
      Image1Click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace morvex
