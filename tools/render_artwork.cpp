// Renders the pictures that ship beside the program: the splash picture and the desktop
// icons in the sizes of the hicolor theme, all from the program's own mark. The results
// are checked in; run this again only when the mark or the splash design changes:
//   cmake --build BUILD --target artwork
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

#include "app/pictures.h"

namespace {

constexpr int kIconSides[] = {16, 24, 32, 48, 64, 128, 256};
constexpr QSize kSplashSize(441, 201);

QFont Font(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies(
      {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QImage Splash() {
  QImage image(kSplashSize, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient sky(0, 0, 0, kSplashSize.height());
  sky.setColorAt(0.0, QColor(0x1d, 0x35, 0x57));
  sky.setColorAt(1.0, QColor(0x0b, 0x6e, 0x79));
  painter.fillRect(image.rect(), sky);
  // A film strip along the lower edge: the edge that a caption bar must not hide.
  const QRect strip(0, kSplashSize.height() - 22, kSplashSize.width(), 22);
  painter.fillRect(strip, QColor(0x10, 0x10, 0x14));
  painter.setBrush(QColor(0xf1, 0xfa, 0xee));
  painter.setPen(Qt::NoPen);
  for (int x = 8; x < kSplashSize.width(); x += 24)
    painter.drawRoundedRect(QRectF(x, strip.top() + 6, 12, 10), 2, 2);

  const QPixmap mark = morvex::ApplicationIcon().pixmap(QSize(128, 128));
  painter.drawPixmap(QRect(22, 26, 128, 128), mark);

  painter.setPen(QColor(0xf1, 0xfa, 0xee));
  painter.setFont(Font(34, true));
  painter.drawText(QRect(166, 34, 270, 44), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("morvex"));
  painter.setFont(Font(18, false));
  painter.drawText(QRect(168, 78, 270, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("ver.2.1"));
  painter.setPen(QColor(0xa8, 0xda, 0xdc));
  painter.setFont(Font(15, false));
  painter.drawText(QRect(168, 112, 270, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("動画をまとめて ffmpeg で変換"));
  painter.setFont(Font(12, false));
  painter.drawText(QRect(168, 136, 270, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("batch video conversion with ffmpeg"));
  painter.end();
  return image;
}

bool Save(const QImage& image, const QString& path, const char* format, int quality) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, format, quality)) {
    std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
    return false;
  }
  std::printf("%s\n", qUtf8Printable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
    return 2;
  }
  const QDir data(QString::fromLocal8Bit(argv[1]));
  bool ok = Save(Splash(), data.filePath(QStringLiteral("splash.jpg")), "JPEG", 88);
  const QIcon icon = morvex::ApplicationIcon();
  for (const int side : kIconSides) {
    QImage picture = icon.pixmap(QSize(side, side)).toImage();
    if (picture.size() != QSize(side, side))
      picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(1.0);
    const QString name = QStringLiteral("icons/hicolor/%1x%1/apps/morvex.png").arg(side);
    ok = Save(picture.convertToFormat(QImage::Format_ARGB32), data.filePath(name), "PNG", -1) && ok;
  }
  return ok ? 0 : 1;
}
