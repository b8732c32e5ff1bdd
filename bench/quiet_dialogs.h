#pragma once

#include <QString>
#include <QStringList>

#include "app/user_dialogs.h"

namespace morvex::bench {

// Answers every question at once, so that a run is never held by a modal box, and keeps
// the last message for the report.
class QuietDialogs : public UserDialogs {
public:
  void ShowMessage(QWidget*, const QString& text, const QString&, MessageIcon) override {
    lastMessage = text;
  }
  QStringList AskOpenFiles(QWidget*, const QString&) override { return {}; }
  QString AskFolder(QWidget*, const QString&, const QString&) override { return {}; }
  QString AskSaveFile(QWidget*, const QString&, const QString&) override { return {}; }
  void AskYesNo(QWidget*, const QString&, const QString&, std::function<void(bool)>) override {}

  QString lastMessage;
};

}  // namespace morvex::bench
