#pragma once

#include <string>
#include <string_view>

namespace morvex {

// The message of the application's error box: a message that ends in a character sorting
// after "." gets a full stop, so that sentences end like sentences.
std::string ErrorBoxText(std::string_view utf8Message);

}  // namespace morvex
