// Whole numbers written in decimal into the escape sequences of the pictures.
#pragma once

#include <charconv>
#include <string>

inline void AppendNumber(std::string& out, int value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
