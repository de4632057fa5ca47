// Base64 with the standard alphabet and '=' padding, for the kitty picture's payload.
#pragma once

#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);
