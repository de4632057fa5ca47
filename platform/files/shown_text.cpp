// Control characters of text from outside shown as '?', and the rows the text takes on the screen.
#include "platform/files/shown_text.h"

#include <algorithm>

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0 where none starts there.
size_t Utf8Length(std::string_view text, size_t at, char32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length;
    char32_t smallest;
    // C0 and C1 could only begin overlong forms, and F5 and above would pass 0x10FFFF, so none of
    // them is taken as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        smallest = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        smallest = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        smallest = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Tested before the loop, so a character cut off by the end of the text yields 0 and no byte
    // past the end is read.
    if (at + length > text.size()) return 0;
    for (size_t i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Overlong forms fail here: E0 80 80 decodes to 0, below the 0x800 that three bytes must
    // reach.
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

bool IsControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

// How a byte that may not be shown is shown: as '?', or written out.
enum class Unshown { Question, Escape };

// Question gives one '?' for the whole of bytes, while Escape writes out each byte, so C2 9B
// becomes \xc2\x9b.
void ShowInstead(std::string& shown, std::string_view bytes, Unshown how) {
    if (how == Unshown::Question) {
        shown += '?';
        return;
    }
    for (char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0x1B) {
            shown += "\\e";
            continue;
        }
        const char* const digits = "0123456789abcdef";
        shown += "\\x";
        shown += digits[byte >> 4];
        shown += digits[byte & 0x0F];
    }
}

std::string Showable(std::string_view text, bool utf8Only, bool tabShown, Unshown how) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const size_t length = Utf8Length(text, at, codePoint);
        if (length > 0) {
            // ASCII never gets here, as Utf8Length returns 0 for it; what is caught is C1 written
            // in two bytes, C2 80 to C2 9F.
            if (codePoint <= 0x9F)
                ShowInstead(shown, text.substr(at, length), how);
            else
                shown.append(text.substr(at, length));
            at += length;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // ASCII and stray bytes are judged singly. A lone 0x80 to 0x9F is replaced in every mode,
        // but 0xA0 and above only with utf8Only or Escape.
        if (IsControl(c) || (c == '\t' && !tabShown) || (utf8Only && c >= 0x80))
            ShowInstead(shown, text.substr(at, 1), how);
        else if (how == Unshown::Escape && c >= 0x80)
            ShowInstead(shown, text.substr(at, 1), how);
        else if (how == Unshown::Escape && c == '\\')
            shown += "\\\\";
        else
            shown += static_cast<char>(c);
        ++at;
    }
    return shown;
}

}  // namespace

std::string ShowableText(std::string_view text, bool utf8Terminal) {
    return Showable(text, utf8Terminal, true, Unshown::Question);
}

std::string ShowableUtf8(std::string_view text) {
    return Showable(text, true, false, Unshown::Question);
}

// utf8Only can stay false, because Escape mode itself writes out every stray high byte.
std::string EscapedText(std::string_view text) {
    return Showable(text, false, true, Unshown::Escape);
}

// Counts a wrap only when another character follows a full row: at width 80, 80 characters take
// one row and the 81st starts a second.
int TextRows(std::string_view text, int columns) {
    if (columns < 1) columns = 1;
    int rows = 1;
    int column = 0;  // columns filled on the current row; columns means the row is full
    for (size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const size_t length = Utf8Length(text, at, codePoint);
        const bool tab = text[at] == '\t';
        // A malformed byte advances by one and fills one column, as the '?' shown for it would.
        at += length > 0 ? length : 1;
        if (tab) {
            // From column 3 a tab goes to 8; from 75 of 80 it stops at 79, and on a full row it
            // changes nothing.
            if (column < columns) column = std::min((column / 8 + 1) * 8, columns - 1);
            continue;
        }
        // The character after a full row is the one that wraps.
        if (column == columns) {
            ++rows;
            column = 0;
        }
        ++column;
    }
    return rows;
}
