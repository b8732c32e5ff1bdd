/*
 * Lays a line of texts out left to right. Each text keeps its designed x unless the previous
 * text's placed x, plus its width and `gap`, lies further right.
 */
#include "app/label_line.h"

#include <algorithm>

namespace morvex {

std::vector<int> SpreadLine(const std::vector<LineText>& texts, int gap) {
  std::vector<int> places;
  places.reserve(texts.size());
  for (const LineText& text : texts) {
    int x = text.x;
    if (!places.empty()) x = std::max(x, places.back() + texts[places.size() - 1].width + gap);
    places.push_back(x);
  }
  return places;
}

}  // namespace morvex
