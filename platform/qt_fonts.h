#pragma once

#include <QFont>

namespace morvex {

// The windows ask for the Japanese Windows families by name; where they are missing the
// font system substitutes, and the IPA families are named as the nearest match.
QFont ProportionalGothic(int pixelSize, bool bold = false);  // "ＭＳ Ｐゴシック"
QFont FixedGothic(int pixelSize);                            // "ＭＳ ゴシック"

}  // namespace morvex
