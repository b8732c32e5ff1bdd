#include "runner/log_window.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/path_text.h"
#include "platform/qt_fonts.h"
#include "platform/regular_file.h"
#include "runner/converter_text.h"
#include "runner/log_text.h"

namespace morvex {

namespace {

// Hours of a converter's progress lines stay far below this.
constexpr std::size_t kMaxShownLogBytes = 64U << 20U;
// A line of megabytes, which a converter writing without line ends leaves, would hold the
// window up for seconds while it is laid out (the longer a line, the more each byte of it
// costs); in lines of this length it takes less than a log of the same size in short lines.
// No message of a converter comes near it.
constexpr std::size_t kMaxShownLineBytes = 4U << 10U;

}  // namespace

ConverterLogWindow::ConverterLogWindow(const CodePage& codePage, QWidget* parent)
    : QDialog(parent), code_page_(codePage) {
  setObjectName(QStringLiteral("ConverterLogWindow"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  resize(720, 450);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFont(FixedGothic(15));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
}

void ConverterLogWindow::ShowLog(const std::filesystem::path& path, const QString& fileName) {
  setWindowTitle(QStringLiteral("変換ログ - %1").arg(fileName));
  const RegularFile log = ReadRegularFile(path, kMaxShownLogBytes);
  const QString where = QString::fromStdString(PathToUnicode(path));
  switch (log.status) {
    case RegularFileStatus::Read:
      Memo1->setPlainText(QString::fromStdString(WrapLongLines(
          ConverterTextToUnicode(LogAsShown(log.bytes), code_page_, NativeConverterCharset()),
          kMaxShownLineBytes)));
      break;
    case RegularFileStatus::Missing:
      Memo1->setPlainText(QStringLiteral("ログがありません: %1").arg(where));
      break;
    case RegularFileStatus::TooLarge:
      Memo1->setPlainText(QStringLiteral("ログが大きすぎて表示できません: %1").arg(where));
      break;
    case RegularFileStatus::Unreadable:
      Memo1->setPlainText(QStringLiteral("ログを読めません: %1").arg(where));
      break;
  }
  Memo1->moveCursor(QTextCursor::End);
  show();
  raise();
  activateWindow();
}

}  // namespace morvex
