/*
 * Paints a progress bar by hand: a Base-coloured background, a white-to-end-colour gradient over
 * the part reached, and a one-pixel Mid-coloured frame. setValue and setRange keep the position
 * inside the range and ask for a repaint only when something may have changed.
 */
#include "runner/gradient_progress_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace morvex {

GradientProgressBar::GradientProgressBar(QColor endColor, QWidget* parent)
    : QWidget(parent), end_color_(endColor) {}

void GradientProgressBar::setValue(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  update();
}

void GradientProgressBar::setRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum collapses to the minimum; the span is then 0 and nothing is
  // filled.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  update();
}

void GradientProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The rectangle shrinks by one pixel because a one-pixel pen draws one pixel past its right and
  // bottom edges.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  const int span = max_ - min_;
  if (span > 0 && position_ > min_) {
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // The product is computed in long long so that it cannot overflow int. For example, an inner
    // width of 198 at 50 of 0..100 fills 99 pixels.
    const int width =
        static_cast<int>(static_cast<long long>(inner.width()) * (position_ - min_) / span);
    // The gradient spans the whole inner width, so a half-full bar ends in a colour halfway along
    // the gradient.
    QLinearGradient gradient(inner.topLeft(), inner.topRight());
    gradient.setColorAt(0.0, Qt::white);
    gradient.setColorAt(1.0, end_color_);
    painter.fillRect(QRect(inner.left(), inner.top(), width, inner.height()), gradient);
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame);
}

}  // namespace morvex
