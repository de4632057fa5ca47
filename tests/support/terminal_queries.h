// The queries a terminal's answers are recorded for (tests/terminal_answers/), by the names the
// recorded files use, and the files' escaped text. What krivka asks is among them, with the
// bytes it sends; the others are what a user's report would want besides.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/shown_text.h"
#include "platform/terminal/escapes.h"

struct TerminalQuery {
    const char* name;
    std::string_view bytes;
};

inline constexpr TerminalQuery terminalQueries[] = {
    {"device_attributes", deviceAttributesProbe},
    {"secondary_attributes", "\x1b[>c"},
    {"version", "\x1b[>q"},  // XTVERSION
    {"kitty", kittyGraphicsProbe},
    {"text_area", "\x1b[14t"},
    {"cell_size", cellSizeProbe},
    {"sixel_geometry", sixelGeometryProbe},  // XTSMGRAPHICS, the largest picture
};

// A line of a recorded file is the bytes as EscapedText (platform/files/shown_text.h) writes
// them out: ESC as \e, a backslash as \\, other control bytes and bytes that begin no UTF-8
// character as \xNN.

// The bytes of such a line; false where it holds an escape that EscapedText does not write.
inline bool UnescapedText(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        if (text[i] == 'e') {
            bytes += '\x1b';
        } else if (text[i] == '\\') {
            bytes += '\\';
        } else if (text[i] == 'x' && i + 2 < text.size()) {
            const std::string digits(text.substr(i + 1, 2));
            if (digits.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
            bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}
