#pragma once

#include <QDialog>

#include <filesystem>

#include "text/codepage.h"

class QPlainTextEdit;

namespace morvex {

// Shows one row's converter log, read-only, as a console would have shown it. It does not
// hold anything up: a run goes on while it is open, and it shows the log as it was when
// asked for.
class ConverterLogWindow : public QDialog {
  Q_OBJECT

public:
  explicit ConverterLogWindow(const CodePage& codePage, QWidget* parent = nullptr);

  // Reads the log at `path` and shows it, its bytes read as the converter writes text
  // (converter_text.h), titled with the name of the file it belongs to, scrolled to its
  // end, where the converter says what went wrong.
  void ShowLog(const std::filesystem::path& path, const QString& fileName);

  QPlainTextEdit* Memo1 = nullptr;

private:
  const CodePage& code_page_;
};

}  // namespace morvex
