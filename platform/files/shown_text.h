// Text from outside the program (a file, the environment, a pipe, a library's message) made safe
// to write to the terminal, and the rows it takes there.
#pragma once

#include <string>
#include <string_view>

// The text with every control character but tab shown as '?': C0, DEL, and C1 whether it
// stands alone or is written in UTF-8, which a UTF-8 terminal obeys just the same. Printable
// text, UTF-8 included, passes unchanged; bytes of other encodings too, unless the terminal
// shows UTF-8 (utf8Terminal), where every byte that begins no well-formed UTF-8 character is a
// '?' as well.
std::string ShowableText(std::string_view text, bool utf8Terminal);

// The same for a window's title, which takes UTF-8 alone: a tab and every byte that begins no
// well-formed UTF-8 character are shown as '?' too.
std::string ShowableUtf8(std::string_view text);

// The same for a plain line that is read and pasted, such as a terminal's answer in a report:
// every control character but tab written out instead, ESC as \e and the rest as \xNN, a
// backslash as \\, and every byte that begins no well-formed UTF-8 character as \xNN too.
std::string EscapedText(std::string_view text);

// The rows of a window of the given width that showable text takes when written from the first
// column, wrapping at the right edge: at least one. A character takes one column, a tab moves to
// the next multiple of eight and never wraps.
int TextRows(std::string_view text, int columns);
