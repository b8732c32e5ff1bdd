#pragma once

#include <QColor>
#include <QWidget>

namespace morvex {

// A smooth progress bar filled with a colour gradient from white to `endColor` across the
// whole bar, so the fill shows how far it has gone by its colour too.
class GradientProgressBar : public QWidget {
  Q_OBJECT

public:
  GradientProgressBar(QColor endColor, QWidget* parent);

  int value() const { return position_; }
  void setValue(int position);
  int maximum() const { return max_; }
  void setRange(int min, int max);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor end_color_;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

}  // namespace morvex
