/*
 * Shows a topmost countdown dialog and reports how it ended. RunCountdown resets and shows it and
 * calls Tick, which works out the bar, the seconds left and the next wake from the elapsed clock
 * time through CountdownAt. Tick then rearms a single-shot timer and emits ticked. Due answers OK
 * and Missed answers Cancel. Every way out goes through Answer (the two buttons, Escape, the close
 * box, reject and StopCountdown), and Answer acts only while counting, so the first answer wins
 * and ended is emitted once per countdown.
 */
#include "runner/tform4.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "platform/qt_fonts.h"
#include "runner/countdown.h"
#include "runner/gradient_progress_bar.h"

namespace morvex {

namespace {

// The picture is drawn at this size and scaled down into the 64×64 label.
constexpr int kPictureSide = 129;

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                 const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Each label is as tall as one line of its font.
  label->setGeometry(x, y, width, QFontMetrics(font).height());
  return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, const QRect& at) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(at);
  return button;
}

// A stopwatch with a quarter of its face run down, on a transparent ground.
QPixmap CountdownPicture() {
  const QColor ink(0x34, 0x43, 0x4d);
  const QColor run(0xd9, 0x46, 0x3c);
  QPixmap picture(kPictureSide, kPictureSide);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  // The centre sits lower than the middle to leave room for the crown. The ring reaches 72.5 + 50
  // + 3.5 (half its pen) = 126, inside the 129 side.
  const QPointF centre(64.5, 72.5);
  const qreal radius = 50.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawRoundedRect(QRectF(50.5, 1.5, 28.0, 11.0), 3.0, 3.0);  // the crown
  painter.drawRect(QRectF(59.5, 11.5, 10.0, 10.0));

  painter.setPen(QPen(ink, 7.0));
  painter.setBrush(Qt::white);
  painter.drawEllipse(centre, radius, radius);

  const qreal inner = radius - 9.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(run);
  // From twelve o'clock a third of the way round, clockwise.
  painter.drawPie(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), 90 * 16,
                  -120 * 16);

  painter.setPen(QPen(ink, 4.0, Qt::SolidLine, Qt::RoundCap));
  // One tick every 30 degrees, drawn between radius-13 and radius-6, so they lie inside the ring's
  // pen.
  for (int hour = 0; hour < 12; ++hour) {
    const qreal angle = qDegreesToRadians(30.0 * hour);
    const QPointF direction(std::sin(angle), -std::cos(angle));
    painter.drawLine(centre + direction * (radius - 13.0), centre + direction * (radius - 6.0));
  }
  painter.setPen(QPen(ink, 6.0, Qt::SolidLine, Qt::RoundCap));
  // At 120 degrees clockwise from twelve, the hand lies along the far edge of the red sector.
  const qreal hand = qDegreesToRadians(120.0);
  painter.drawLine(centre, centre + QPointF(std::sin(hand), -std::cos(hand)) * (inner - 4.0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawEllipse(centre, 7.0, 7.0);
  return picture;
}

}  // namespace

TForm4::TForm4(QWidget* parent, std::chrono::milliseconds tick, const MonotonicClock& clock)
    : QDialog(parent), tick_(tick), clock_(clock) {
  setObjectName(QStringLiteral("Form4"));
  // A title bar with only a close box, kept above other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  // The user may be typing elsewhere when a batch ends: Enter or a blank meant for that
  // window must not land here and confirm a shutdown. Clicked, it takes the keys as usual.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFont(ProportionalGothic(12));
  setWindowTitle(QStringLiteral("morvex ver.2.1 "));
  setFixedSize(425, 98);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(8, 8, 64, 64);
  Image1->setScaledContents(true);
  Image1->setPixmap(CountdownPicture());

  Label1 = AddLabel(this, "Label1", QString(), 88, 8, 329, ProportionalGothic(21, true));
  JvGradientProgressBar1 = new GradientProgressBar(QColor(Qt::red), this);
  JvGradientProgressBar1->setObjectName(QStringLiteral("JvGradientProgressBar1"));
  JvGradientProgressBar1->setGeometry(88, 35, 329, 20);
  // Tick sets the bar to moment.bar within this range.
  JvGradientProgressBar1->setRange(0, kCountdownTicks);
  Label2 = AddLabel(this, "Label2", QStringLiteral("残り"), 176, 72, 25, font());
  // Shown until the first Tick, which RunCountdown calls at once, writes moment.secondsLeft.
  Label3 = AddLabel(this, "Label3", QStringLiteral("30"), 201, 72, 19, font());
  Label4 = AddLabel(this, "Label4", QStringLiteral("秒"), 220, 72, 16, font());

  Button1 = AddButton(this, "Button1", QStringLiteral("キャンセル"), QRect(238, 65, 75, 25));
  Button2 = AddButton(this, "Button2", QStringLiteral("即実行"), QRect(328, 65, 75, 25));
  // Enter reaches this default button only once the user has activated the window; showEvent also
  // gives it focus.
  Button2->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
  setTabOrder(Button1, Button2);

  timer_ = new QTimer(this);
  // Rearmed by each Tick from the clock's elapsed time rather than by counting firings, so late
  // firings do not add up.
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &TForm4::Tick);
}

void TForm4::Button1Click() {
  Answer(mrCancel);
}

void TForm4::Button2Click() {
  Answer(mrOk);
}

void TForm4::StopCountdown() {
  Answer(mrCancel);
}

void TForm4::RunCountdown() {
  // Ends any countdown under way first, which emits ended(mrCancel) for it.
  StopCountdown();
  QApplication::beep();
  modal_result_ = mrNone;
  counting_ = true;
  started_ = clock_.Now();
  show();
  // Shows the first state at once instead of after one tick.
  Tick();
}

void TForm4::Tick() {
  if (!counting_) return;
  const std::chrono::nanoseconds elapsed = clock_.Now() - started_;
  const CountdownMoment moment = CountdownAt(elapsed, tick_);
  switch (moment.state) {
    case CountdownMoment::State::Due:
      Answer(mrOk);
      return;
    case CountdownMoment::State::Missed:
      Answer(mrCancel);
      return;
    case CountdownMoment::State::Counting:
      break;
  }
  JvGradientProgressBar1->setValue(moment.bar);
  Label3->setText(QString::asprintf("%i", moment.secondsLeft));
  // The next step is set before this one is told: whoever hears of it may end the countdown,
  // which stops the timer again.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(UntilNextTick(elapsed, tick_));
  // The wait is rounded up to whole milliseconds so the timer does not fire before the next tick,
  // and it is at least 1 ms.
  timer_->start(std::max(wait, std::chrono::milliseconds(1)));
  emit ticked(moment.tick);
}

void TForm4::Answer(Result result) {
  // Stopping the timer before ended is emitted means a handler that starts a new countdown is not
  // cut short by this one's timer.
  if (!counting_) return;
  counting_ = false;
  timer_->stop();
  modal_result_ = result;
  hide();
  emit ended(result);
}

void TForm4::showEvent(QShowEvent* event) {
  // Centred on its screen each time it is shown.
  if (const QScreen* display = screen(); display != nullptr) {
    QRect frame = frameGeometry();
    frame.moveCenter(display->geometry().center());
    move(frame.topLeft());
  }
  Button2->setFocus();
  QDialog::showEvent(event);
}

void TForm4::closeEvent(QCloseEvent* event) {
  // The close box and Alt+F4 cancel: a countdown nobody can see must not shut down.
  Answer(mrCancel);
  event->accept();
}

void TForm4::reject() {
  Answer(mrCancel);
  QDialog::reject();
}

void TForm4::keyPressEvent(QKeyEvent* event) {
  // Escape clicks Button1, so it cancels through the same signal as the mouse.
  if (event->matches(QKeySequence::Cancel)) {
    Button1->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace morvex
