#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

#include "app/user_dialogs.h"

namespace morvex {

// Answers every question from a script and remembers what was asked, so that a window can
// be driven without a modal box ever blocking.
class RecordingDialogs : public UserDialogs {
public:
  struct Message {
    QString text;
    QString title;
    MessageIcon icon;
  };

  void ShowMessage(QWidget*, const QString& text, const QString& title, MessageIcon icon) override {
    messages.append({text, title, icon});
  }
  QStringList AskOpenFiles(QWidget*, const QString& filter) override {
    openFilters.append(filter);
    return openAnswer;
  }
  QString AskFolder(QWidget*, const QString& caption, const QString& start) override {
    folderQuestions.append(caption + QStringLiteral("|") + start);
    return folderAnswer;
  }
  QString AskSaveFile(QWidget*, const QString& filter, const QString&) override {
    saveFilters.append(filter);
    return saveAnswer;
  }
  void AskYesNo(QWidget*, const QString& text, const QString&,
                std::function<void(bool)> answered) override {
    questions.append(text);
    pendingAnswer = std::move(answered);
  }
  // Answers the last question asked, as the user would, after the asking returned.
  void Answer(bool yes) {
    auto answered = std::exchange(pendingAnswer, nullptr);
    if (answered) answered(yes);
  }

  QStringList openAnswer;
  QString folderAnswer;
  QString saveAnswer;
  QList<Message> messages;
  QStringList openFilters;
  QStringList folderQuestions;
  QStringList saveFilters;
  QStringList questions;
  std::function<void(bool)> pendingAnswer;
};

}  // namespace morvex
