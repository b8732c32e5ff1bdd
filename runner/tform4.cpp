#include "runner/tform4.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtMath>

#include <cmath>
#include <utility>

#include "platform/qt_fonts.h"
#include "runner/gradient_progress_bar.h"

namespace morvex {

namespace {

constexpr int kSeconds = 30;
constexpr int kTicksPerSecond = 4;
constexpr int kPictureSide = 129;

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                 const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
  for (int hour = 0; hour < 12; ++hour) {
    const qreal angle = qDegreesToRadians(30.0 * hour);
    const QPointF direction(std::sin(angle), -std::cos(angle));
    painter.drawLine(centre + direction * (radius - 13.0), centre + direction * (radius - 6.0));
  }
  painter.setPen(QPen(ink, 6.0, Qt::SolidLine, Qt::RoundCap));
  const qreal hand = qDegreesToRadians(120.0);
  painter.drawLine(centre, centre + QPointF(std::sin(hand), -std::cos(hand)) * (inner - 4.0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawEllipse(centre, 7.0, 7.0);
  return picture;
}

}  // namespace

struct TForm4::Countdown {
  QEventLoop loop;
  int tick = 0;
  bool ranOut = false;
};

TForm4::TForm4(QWidget* parent, std::chrono::milliseconds tick) : QDialog(parent), tick_(tick) {
  setObjectName(QStringLiteral("Form4"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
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
  JvGradientProgressBar1->setRange(0, kTicks);
  Label2 = AddLabel(this, "Label2", QStringLiteral("残り"), 176, 72, 25, font());
  Label3 = AddLabel(this, "Label3", QStringLiteral("30"), 201, 72, 19, font());
  Label4 = AddLabel(this, "Label4", QStringLiteral("秒"), 220, 72, 16, font());

  Button1 = AddButton(this, "Button1", QStringLiteral("キャンセル"), QRect(238, 65, 75, 25));
  Button2 = AddButton(this, "Button2", QStringLiteral("即実行"), QRect(328, 65, 75, 25));
  Button2->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
  setTabOrder(Button1, Button2);
}

void TForm4::Button1Click() {
  Answer(mrCancel);
}

void TForm4::Button2Click() {
  Answer(mrOk);
}

void TForm4::StopCountdown() {
  if (countdown_ != nullptr) Answer(mrCancel);
}

void TForm4::Answer(Result result) {
  modal_result_ = result;
  // The countdown ends now rather than at the end of its tick.
  if (countdown_ != nullptr) countdown_->loop.quit();
}

void TForm4::RunCountdown() {
  QApplication::beep();
  modal_result_ = mrNone;
  QCoreApplication::processEvents();
  JvGradientProgressBar1->setValue(0);

  Countdown countdown;
  Countdown* const outer = std::exchange(countdown_, &countdown);
  QTimer clock;
  clock.setTimerType(Qt::PreciseTimer);
  clock.setInterval(tick_);
  connect(&clock, &QTimer::timeout, this, [&] {
    // A countdown started from inside this one holds it until it is over, as one waiting
    // inside the other would.
    if (countdown_ != &countdown) return;
    const int tick = countdown.tick++;
    if (tick % kTicksPerSecond == 0) {
      JvGradientProgressBar1->setValue(tick);
      Label3->setText(QString::asprintf("%i", kSeconds - tick / kTicksPerSecond));
    }
    emit ticked(tick);
    if (modal_result_ == mrNone && countdown.tick < kTicks) return;
    countdown.ranOut = modal_result_ == mrNone;
    clock.stop();
    countdown.loop.quit();
  });
  clock.start();
  countdown.loop.exec();
  countdown_ = outer;

  if (modal_result_ != mrNone) return;
  // Running out confirms. A loop that ended with time left and no answer was ended by the
  // application quitting, which confirms nothing; waiting on would return at once.
  modal_result_ = countdown.ranOut ? mrOk : mrCancel;
}

void TForm4::showEvent(QShowEvent* event) {
  if (const QScreen* display = screen(); display != nullptr) {
    QRect frame = frameGeometry();
    frame.moveCenter(display->geometry().center());
    move(frame.topLeft());
  }
  Button2->setFocus();
  QDialog::showEvent(event);
}

void TForm4::closeEvent(QCloseEvent* event) {
  // Only hides: the countdown goes on unseen and runs out as confirmed.
  event->accept();
}

void TForm4::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    Button1->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace morvex
