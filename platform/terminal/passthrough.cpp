// Wrapping for tmux's passthrough and for GNU screen's strings.
#include "platform/terminal/passthrough.h"

#include <algorithm>

#include "platform/terminal/escapes.h"

namespace {

void AppendTmux(std::string& out, std::string_view bytes) {
    out += tmuxPassthroughBegin;
    for (char c : bytes) {
        if (c == escapeCharacter) out += escapeCharacter;
        out += c;
    }
    out += stringTerminator;
}

// screen ends its string at the first ESC \, so an ESC followed by a backslash ends a packet
// and the backslash begins the next: screen writes both as they came.
void AppendScreen(std::string& out, std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        size_t length = std::min(screenPacketBytes, bytes.size() - at);
        const size_t split = bytes.substr(at, length).find(stringTerminator);
        if (split != std::string_view::npos) length = split + 1;
        out += screenPassthroughBegin;
        out += bytes.substr(at, length);
        out += stringTerminator;
        at += length;
    }
}

}  // namespace

void AppendWrapped(std::string& out, Passthrough passthrough, std::string_view bytes) {
    switch (passthrough) {
        case Passthrough::None:
            out += bytes;
            return;
        case Passthrough::Tmux:
            AppendTmux(out, bytes);
            return;
        case Passthrough::Screen:
            AppendScreen(out, bytes);
            return;
    }
}

std::string Wrapped(Passthrough passthrough, std::string_view bytes) {
    std::string out;
    AppendWrapped(out, passthrough, bytes);
    return out;
}

std::string CancelWrappedString(Passthrough passthrough) {
    std::string out;
    switch (passthrough) {
        case Passthrough::None:
            out = cancelEscapeString;
            break;
        case Passthrough::Tmux:
            // CAN and the inner terminator with its ESC doubled, then tmux's own terminator. A
            // cut that left half of a doubled ESC makes the CAN end tmux's string instead, and
            // the rest is a lone terminator, which nothing shows.
            out = cancelCharacter;
            out += tmuxInnerStringTerminator;
            out += stringTerminator;
            break;
        case Passthrough::Screen:
            // The CAN reaches the terminal outside inside the packet it closes, or, where the cut
            // fell between two packets, inside one of its own.
            out = cancelCharacter;
            out += stringTerminator;
            out += screenPassthroughBegin;
            out += cancelCharacter;
            out += stringTerminator;
            break;
    }
    return out;
}
