/*
 * Converts between QString and code-page bytes, with UTF-8 in between and the code page's own
 * conversions doing the work.
 */
#include "platform/qt_text.h"

namespace morvex {

std::string ToAnsi(const CodePage& cp, const QString& text) {
  // toStdString yields UTF-8, which is the form FromUnicode is given here.
  return cp.FromUnicode(text.toStdString());
}

QString FromAnsi(const CodePage& cp, std::string_view bytes) {
  return QString::fromStdString(cp.ToUnicode(bytes));
}

QString ThroughAnsi(const CodePage& cp, const QString& text) {
  return FromAnsi(cp, ToAnsi(cp, text));
}

}  // namespace morvex
