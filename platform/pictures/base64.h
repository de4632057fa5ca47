// Base64 with the standard alphabet and '=' padding, for the kitty picture's payload.
#pragma once

#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);
// Appends the base64 of bytes to out.
void AppendBase64(std::string& out, std::string_view bytes);
