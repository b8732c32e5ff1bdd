#include <QPlainTextEdit>

#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/native_path.h"
#include "runner/version_query.h"
#include "text/quoting.h"
#include "app/tform2.h"
#include "app/tform6.h"

namespace morvex {

// The about box and the converter's version window.

void TForm1::A2Click() {
  if (form2_ == nullptr) return;
  form2_->exec();
}

void TForm1::ffmpeg1Click() {
  // One query at a time: the menu stays reachable while the answer is awaited.
  if (form6_ == nullptr || VersionQueryUnderWay() || quitting_) return;
  if (!FileExists(paths_.ConverterFile, code_page_)) {
    const std::string_view text = MissingConverterText(path_style_);
    dialogs_.ShowMessage(this, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                         QStringLiteral("エラー"), MessageIcon::Error);
    return;
  }
  form6_->Memo1->clear();
  // Quoted like every converter path we start, so a folder with blanks names no other
  // program.
  version_->Start(QuotePath(paths_.ConverterFile, path_style_) + " -version");
}

bool TForm1::VersionQueryUnderWay() const {
  return version_->UnderWay() || (form6_ != nullptr && form6_->isVisible());
}

void TForm1::ConnectVersionQuery() {
  connect(version_, &VersionQuery::line, this, [this](const QString& text) {
    // Every delivered text is a line of its own, also a newer state of the line before.
    if (form6_ != nullptr) form6_->Memo1->appendPlainText(text);
  });
  connect(version_, &VersionQuery::answered, this, &TForm1::VersionAnswered);
}

void TForm1::VersionAnswered() {
  // The window opens once all is in. It is modal but nothing waits for it: a run goes on
  // behind it.
  if (form6_ == nullptr || quitting_) return;
  form6_->setWindowModality(Qt::ApplicationModal);
  form6_->show();
}

}  // namespace morvex
