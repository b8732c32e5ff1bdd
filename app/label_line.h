#pragma once

#include <vector>

namespace morvex {

// One text of a line of labels: where the design puts it, and how wide the widest text it
// shows is, trailing blanks left out (they already part it from the next one).
struct LineText {
  int x = 0;
  int width = 0;
};

// Where each text of the line goes: at its designed place, or just far enough to the right
// that at least `gap` pixels part it from the text before it.
std::vector<int> SpreadLine(const std::vector<LineText>& texts, int gap);

}  // namespace morvex
