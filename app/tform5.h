#pragma once

#include <QDialog>

#include "settings/option_flags.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace morvex {

// Where confirmed options go: the main window, which owns them.
class OptionsTarget {
public:
  virtual ~OptionsTarget() = default;
  virtual void ApplyOptions(const OptionFlags& flags) = 0;
};

// The settings dialog for the four options. It holds nothing of its own: each opening shows
// the current flags, confirming hands them to the target, cancelling drops the changes.
class TForm5 : public QDialog {
  Q_OBJECT

public:
  TForm5(OptionsTarget& target, QWidget* parent);

  void ShowFlags(const OptionFlags& flags);
  void Button1Click();

  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  OptionsTarget& target_;
};

}  // namespace morvex
