// Whole numbers written in decimal into the escape sequences of the pictures.
#pragma once

#include <charconv>
#include <string>

template <typename Whole>
void AppendNumber(std::string& out, Whole value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
