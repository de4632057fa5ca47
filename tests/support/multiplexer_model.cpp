// A model of the passing on of tmux and screen, as they do it for their DCS strings.
#include "tests/support/multiplexer_model.h"

MultiplexerView ThroughTmux(const std::string& written) {
    MultiplexerView view;
    const std::string begin = "\x1bPtmux;";
    size_t at = 0;
    while (at < written.size()) {
        const size_t start = written.find(begin, at);
        if (start == std::string::npos) {
            view.own += written.substr(at);
            break;
        }
        view.own += written.substr(at, start - at);
        size_t i = start + begin.size();
        bool closed = false;
        while (i < written.size()) {
            if (written[i] == '\x1b' && i + 1 < written.size()) {
                if (written[i + 1] == '\x1b') {
                    view.outside += '\x1b';
                    i += 2;
                    continue;
                }
                if (written[i + 1] == '\\') {
                    closed = true;
                    i += 2;
                    break;
                }
            }
            view.outside += written[i++];
        }
        if (!closed) view.complete = false;
        at = i;
    }
    return view;
}

MultiplexerView ThroughScreen(const std::string& written) {
    MultiplexerView view;
    size_t at = 0;
    while (at < written.size()) {
        const size_t start = written.find("\x1bP", at);
        if (start == std::string::npos) {
            view.own += written.substr(at);
            break;
        }
        view.own += written.substr(at, start - at);
        const size_t end = written.find("\x1b\\", start + 2);
        if (end == std::string::npos) {
            view.outside += written.substr(start + 2);
            view.complete = false;
            break;
        }
        view.outside += written.substr(start + 2, end - start - 2);
        at = end + 2;
    }
    return view;
}

std::string TitleSequenceIn(const std::string& bytes) {
    // The introducers are tried in this order, so the result is not necessarily the earliest
    // sequence in bytes. At most 24 bytes from it are returned.
    for (const char* introducer : {"\x1b_", "\x1b^", "\x1b]", "\x1bk", "\x1bX"}) {
        const size_t at = bytes.find(introducer);
        if (at != std::string::npos) return bytes.substr(at, 24);
    }
    return "";
}
