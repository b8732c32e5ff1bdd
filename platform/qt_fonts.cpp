/*
 * Builds QFonts from ordered lists of family names, so the font system takes the first one that is
 * installed; the fixed-width font also carries a TypeWriter hint.
 */
#include "platform/qt_fonts.h"

#include <QStringList>

namespace morvex {

namespace {

// The size is set in pixels rather than points, and families are listed in order of preference.
QFont Make(const QStringList& families, int pixelSize, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

}  // namespace

QFont ProportionalGothic(int pixelSize, bool bold) {
  return Make({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
               QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")},
              pixelSize, bold);
}

QFont FixedGothic(int pixelSize) {
  QFont font = Make({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                     QStringLiteral("IPAGothic"), QStringLiteral("Monospace")},
                    pixelSize, false);
  // When none of the named families is present, the hint steers the substitute towards a
  // fixed-width face.
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

}  // namespace morvex
