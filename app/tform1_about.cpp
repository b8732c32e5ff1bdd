#include <QEventLoop>
#include <QPlainTextEdit>

#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/native_path.h"
#include "text/quoting.h"
#include "runner/process_runner.h"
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
  if (form6_ == nullptr || version_query_under_way_ || quitting_) return;
  if (!FileExists(paths_.ConverterFile, code_page_)) {
    const std::string_view text = MissingConverterText(path_style_);
    dialogs_.ShowMessage(this, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                         QStringLiteral("エラー"), MessageIcon::Error);
    return;
  }
  if (JvCreateProcess2->State() != ProcessRunner::ProcessState::psReady) return;
  version_query_under_way_ = true;
  const struct QueryEnd {
    bool& flag;
    ~QueryEnd() { flag = false; }
  } queryEnd{version_query_under_way_};

  form6_->Memo1->clear();
  // Quoted like every converter path we start, so a folder with blanks names no other
  // program.
  const std::string commandLine = QuotePath(paths_.ConverterFile, path_style_) + " -version";
  JvCreateProcess2->SetCommandLine(commandLine);
  JvCreateProcess2->Run();
  WaitForVersionQuery();
  if (quitting_) return;
  form6_->exec();
}

void TForm1::WaitForVersionQuery() {
  // Output arrives while events go on being handled; the window opens once all is in.
  while (JvCreateProcess2->State() != ProcessRunner::ProcessState::psReady && !quitting_) {
    QEventLoop loop;
    version_wait_ = &loop;
    connect(JvCreateProcess2, &ProcessRunner::ready, &loop, &QEventLoop::quit);
    // A loop refuses to run once the application is quitting: waiting on would spin.
    if (loop.exec() < 0) QuitNow();
    version_wait_ = nullptr;
  }
}

void TForm1::JvCreateProcess2Read(const OutputDelivery& delivery) {
  // Every delivered text is a line of its own, also a newer state of the line before.
  if (form6_ != nullptr) form6_->Memo1->appendPlainText(JvCreateProcess2->Decode(delivery.text));
}

}  // namespace morvex
