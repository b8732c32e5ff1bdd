#pragma once

#include <QDialog>

#include <optional>
#include <string>

#include "settings/form_placement.h"
#include "settings/ini_file_storage.h"
#include "text/codepage.h"

class QLabel;

namespace morvex {

// The start-up splash, shown again as the about box. It shows splash.jpg from the program's
// folder, or a text naming the program when that picture cannot be shown. The picture is
// read once per run, at the first showing; a click on it closes the window.
class TForm2 : public QDialog {
  Q_OBJECT

public:
  // `store` is the main window's settings store, which keeps this window's place;
  // `exeFolder` is the program's folder in the code page `cp`, with its trailing delimiter.
  TForm2(IniFileStorage& store, std::string exeFolder, const CodePage& cp,
         FormPlacement::ErrorReport reportError, QWidget* parent = nullptr);
  ~TForm2() override;

  void Image1Click();

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormCreate();
  void JvFormStorage1AfterRestorePlacement();
  bool LoadSplash();
  void ShowText(const QString& text);

  std::string exe_folder_;
  const CodePage& code_page_;
  std::optional<FormPlacement> placement_;
};

}  // namespace morvex
