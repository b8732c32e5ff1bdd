/*
 * Tests the generated pictures: command icons by slot, group pictures at several device pixel
 * ratios, and the application icon. Each test checks that a picture exists, has the expected pixel
 * size, and covers enough of its square to count as drawn. Pictures of the same kind must all
 * differ from one another, and repeated requests must return the same cached rendering.
 */
#include <QImage>
#include <QtTest>
#include <climits>
#include <vector>

#include "app/pictures.h"

namespace {

// Runs before main through Q_CONSTRUCTOR_FUNCTION, so the application starts on the offscreen
// platform and needs no display. A platform already chosen in the environment is kept.
void UseOffscreenPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}
Q_CONSTRUCTOR_FUNCTION(UseOffscreenPlatform)

// Pixels that are not fully transparent.
int VisiblePixels(const QPixmap& pixmap) {
  // Converting to ARGB32 lets qAlpha read a real alpha value whatever format the pixmap had.
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) ++count;
    }
  }
  return count;
}

// A picture should cover a fair part of its square, not just leave a stray pixel.
bool IsDrawn(const QPixmap& pixmap) {
  // The threshold is one eighth of the area: 32 pixels at 16x16 and 128 at 32x32.
  return VisiblePixels(pixmap) >= pixmap.width() * pixmap.height() / 8;
}

// The data rows and the pairwise test both draw from this list of every group picture.
const std::vector<morvex::GroupPicture> kAllGroupPictures = {
    morvex::GroupPicture::VideoCodec,   morvex::GroupPicture::AudioCodec,
    morvex::GroupPicture::SizeBitrate,  morvex::GroupPicture::Container,
    morvex::GroupPicture::OutputFolder, morvex::GroupPicture::EndAction};

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

private slots:
  void commandPictureIsDrawnAtBothScales_data() {
    QTest::addColumn<int>("slot");
    for (int slot = 0; slot < morvex::kCommandPictureCount; ++slot) {
      QTest::addRow("slot %d", slot) << slot;
    }
  }

  void commandPictureIsDrawnAtBothScales() {
    QFETCH(int, slot);
    const QIcon icon = morvex::CommandPicture(slot);
    QVERIFY(!icon.isNull());

    const QPixmap normal = icon.pixmap(QSize(16, 16));
    QCOMPARE(normal.size(), QSize(16, 16));
    QVERIFY(IsDrawn(normal));

    // At ratio 2.0 the same 16x16 logical size yields a 32x32 pixmap.
    const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
    QCOMPARE(sharp.size(), QSize(32, 32));
    QVERIFY(IsDrawn(sharp));
  }

  void commandPicturesArePairwiseDifferent() {
    std::vector<QImage> images;
    for (int slot = 0; slot < morvex::kCommandPictureCount; ++slot) {
      images.push_back(morvex::CommandPicture(slot).pixmap(QSize(16, 16)).toImage());
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
      for (std::size_t j = i + 1; j < images.size(); ++j) {
        QVERIFY2(images[i] != images[j], qPrintable(QString("slots %1 and %2").arg(i).arg(j)));
      }
    }
  }

  void repeatedRequestsShareOneRendering() {
    // Equal cache keys show that both calls return one shared rendering rather than drawing the
    // picture again.
    QCOMPARE(morvex::CommandPicture(3).cacheKey(), morvex::CommandPicture(3).cacheKey());
    QCOMPARE(morvex::GroupPicturePixmap(morvex::GroupPicture::Container).cacheKey(),
             morvex::GroupPicturePixmap(morvex::GroupPicture::Container).cacheKey());
  }

  void unknownSlotGivesNullIcon() {
    // Covers the values just outside the valid range and the int extremes; each must give a null
    // icon.
    for (const int slot : {-1, morvex::kCommandPictureCount, INT_MIN, INT_MAX}) {
      QVERIFY2(morvex::CommandPicture(slot).isNull(), qPrintable(QString::number(slot)));
    }
  }

  void groupPictureFitsItsRatio_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("pixels");
    for (std::size_t i = 0; i < kAllGroupPictures.size(); ++i) {
      const int which = static_cast<int>(kAllGroupPictures[i]);
      // The expected pixel side is 32 times the ratio: 32, 48 and 64.
      QTest::addRow("picture %d at 1x", which) << which << qreal(1.0) << 32;
      QTest::addRow("picture %d at 1.5x", which) << which << qreal(1.5) << 48;
      QTest::addRow("picture %d at 2x", which) << which << qreal(2.0) << 64;
    }
  }

  void groupPictureFitsItsRatio() {
    QFETCH(int, which);
    QFETCH(qreal, ratio);
    QFETCH(int, pixels);
    const QPixmap pixmap =
        morvex::GroupPicturePixmap(static_cast<morvex::GroupPicture>(which), ratio);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), QSize(pixels, pixels));
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // The logical size stays 32x32 at every ratio; for example, 48 pixels at 1.5 is 32.
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(32, 32));
    QVERIFY(IsDrawn(pixmap));
  }

  void groupPicturesArePairwiseDifferent() {
    std::vector<QImage> images;
    for (const morvex::GroupPicture which : kAllGroupPictures) {
      // Compared at the default ratio, at which each picture is 32 pixels square.
      images.push_back(morvex::GroupPicturePixmap(which).toImage());
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
      for (std::size_t j = i + 1; j < images.size(); ++j) {
        QVERIFY2(images[i] != images[j], qPrintable(QString("pictures %1 and %2").arg(i).arg(j)));
      }
    }
  }

  void applicationIconCoversTaskBarToLargeSizes() {
    const QIcon icon = morvex::ApplicationIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // Each size must be listed by the icon and must render at exactly that size.
    for (const int side : {16, 32, 48, 256}) {
      QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
      const QPixmap pixmap = icon.pixmap(QSize(side, side));
      QCOMPARE(pixmap.size(), QSize(side, side));
      QVERIFY(IsDrawn(pixmap));
    }
  }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
