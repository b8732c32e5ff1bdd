/*
 * Builds the fixed-size modal options dialog: a group of four check boxes and two buttons at fixed
 * pixel positions. ShowFlags copies an OptionFlags into the boxes before a showing, and
 * Button1Click reads them back in the same order, hands them to the target and accepts. Button2
 * only rejects, so a cancelled dialog passes nothing on. Each showing centres the dialog over its
 * parent's frame.
 */
#include "app/tform5.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>

#include "platform/qt_fonts.h"

namespace morvex {

namespace {

// The box is a child of the group, so `at` is in the group's coordinates and the group deletes the
// box with itself.
QCheckBox* AddCheckBox(QGroupBox* group, const char* name, const QString& text, const QRect& at) {
  auto* box = new QCheckBox(text, group);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(at);
  return box;
}

// Unlike the check boxes, the buttons are children of the dialog itself, so `at` is in the
// dialog's client coordinates.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, const QRect& at) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(at);
  return button;
}

}  // namespace

TForm5::TForm5(OptionsTarget& target, QWidget* parent) : QDialog(parent), target_(target) {
  setObjectName(QStringLiteral("Form5"));
  // No caption buttons at all: the dialog closes only through its own buttons and keys.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(ProportionalGothic(12));
  setWindowTitle(QStringLiteral("設定"));
  setFixedSize(392, 180);
  setModal(true);

  GroupBox1 = new QGroupBox(QStringLiteral("morvex 設定"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 8, 370, 129);
  // The longest caption is wider in the substitute fonts than its designed 289 pixels.
  CheckBox1 = AddCheckBox(GroupBox1, "CheckBox1", QStringLiteral("バッチファイルを改行して出力"),
                          QRect(24, 24, 340, 17));
  CheckBox2 = AddCheckBox(GroupBox1, "CheckBox2", QStringLiteral("ffmpegのDOS画面を表示する"),
                          QRect(24, 48, 340, 17));
  CheckBox3 =
      AddCheckBox(GroupBox1, "CheckBox3", QStringLiteral("バッチファイルの最後に「pause」を付ける"),
                  QRect(24, 72, 340, 17));
  CheckBox4 = AddCheckBox(GroupBox1, "CheckBox4",
                          QStringLiteral("シャットダウン、スタンバイ、休止を「強制実行」する"),
                          QRect(24, 96, 340, 17));

  Button2 = AddButton(this, "Button2", QStringLiteral("中断"), QRect(216, 143, 75, 25));
  Button1 = AddButton(this, "Button1", QStringLiteral("実行"), QRect(304, 143, 75, 25));
  // Enter anywhere in the dialog presses this button, so it confirms the shown flags.
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
  // Cancel goes straight to reject and never reaches the target.
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // Tab runs down the four boxes, then to confirm, then to cancel, although cancel stands to the
  // left of confirm.
  setTabOrder(CheckBox1, CheckBox2);
  setTabOrder(CheckBox2, CheckBox3);
  setTabOrder(CheckBox3, CheckBox4);
  setTabOrder(CheckBox4, Button1);
  setTabOrder(Button1, Button2);
}

void TForm5::ShowFlags(const OptionFlags& flags) {
  CheckBox1->setChecked(flags.NewLine);
  CheckBox2->setChecked(flags.DosWindow);
  CheckBox3->setChecked(flags.Pause);
  CheckBox4->setChecked(flags.Force);
}

void TForm5::Button1Click() {
  // The values are given by position, so they fill OptionFlags in its declaration order; this
  // matches ShowFlags only while that order is NewLine, DosWindow, Pause, Force.
  target_.ApplyOptions({CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(),
                        CheckBox4->isChecked()});
  accept();
}

void TForm5::showEvent(QShowEvent* event) {
  // Centred over the main window at every showing.
  if (QWidget* owner = parentWidget(); owner != nullptr) {
    const QRect frame = owner->frameGeometry();
    // Example: a parent frame at (100, 100) sized 800x600 has its centre at (499, 399); the
    // 392x180 client rect has its centre at (195, 89), so the dialog moves to (304, 310).
    move(frame.center() - rect().center());
  }
  QDialog::showEvent(event);
}

}  // namespace morvex
