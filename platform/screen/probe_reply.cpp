// Reading the terminal's replies to the display probe.
#include "platform/screen/probe_reply.h"

#include <algorithm>
#include <vector>

#include "platform/terminal/escapes.h"

namespace {

// Parameters of a reply like "[?63;1;2;4c", as whole numbers.
std::vector<int> ReplyParameters(const std::string& sequence, size_t from) {
    std::vector<int> values;
    int value = 0;
    bool any = false;
    for (size_t i = from; i < sequence.size(); ++i) {
        char c = sequence[i];
        if (c >= '0' && c <= '9') {
            // The guard stops a long run of digits from overflowing int: once the value has six
            // digits, further ones are dropped, so "1234567" reads as 123456.
            if (value < 100000) value = value * 10 + (c - '0');
            any = true;
        } else {
            // An empty parameter adds nothing, so later values move up a place: "6;;10" gives two
            // values, not three. Callers that read by position check the count first.
            if (any) values.push_back(value);
            value = 0;
            any = false;
            if (c != ';') break;
        }
    }
    if (any) values.push_back(value);
    return values;
}

bool EndsWith(const std::string& text, char c) {
    return !text.empty() && text.back() == c;
}

bool TakesSixel(const std::string& attributesReply) {
    std::vector<int> attributes = ReplyParameters(attributesReply, 2);
    // Starts at 1 because the first parameter tells the terminal's class, not a feature:
    // "[?63;1;2;4c" has its 4 at index 3, while "[?4c" does not count as Sixel.
    for (size_t i = 1; i < attributes.size(); ++i) {
        if (attributes[i] == 4) return true;
    }
    return false;
}

}  // namespace

ProbeReply ParseProbeReply(const std::string& s) {
    ProbeReply reply;
    if (s.rfind("_G", 0) == 0) {
        reply.kind = ProbeReplyKind::KittyGraphics;
        // A kitty reply without ";OK" still gets its kind, so an answer that reports an error can
        // be told from no answer.
        reply.kittyOk = s.find(";OK") != std::string::npos;
    } else if (s.rfind("[?", 0) == 0 && EndsWith(s, 'c')) {
        reply.kind = ProbeReplyKind::DeviceAttributes;
        reply.sixel = TakesSixel(s);
    } else if (s == statusReportOk) {
        reply.kind = ProbeReplyKind::StatusOk;
    } else if (s.rfind("[?2;0;", 0) == 0 && EndsWith(s, 'S')) {
        // Shares "[?" with the device attributes, so the last letter decides. The 0 in the prefix
        // is the success status; a reply with another status stays Other.
        reply.kind = ProbeReplyKind::SixelGeometry;
        std::vector<int> geometry = ReplyParameters(s, 2);  // 2; 0; width; height
        if (geometry.size() == 4 && geometry[2] > 0 && geometry[3] > 0)
            reply.sixelLimit = std::min(geometry[2], geometry[3]);
    } else if (s.rfind("[6;", 0) == 0 && EndsWith(s, 't')) {
        reply.kind = ProbeReplyKind::CellSize;
        std::vector<int> size = ReplyParameters(s, 1);  // 6; height; width
        if (size.size() == 3 && size[1] > 0 && size[2] > 0) {
            reply.cellHeight = size[1];
            reply.cellWidth = size[2];
        }
    } else if (s.rfind("[", 0) == 0 && EndsWith(s, 'R')) {
        // The final R matters: "[6;80R" begins like a cell size report but lands here as 6 rows
        // and 80 columns.
        reply.kind = ProbeReplyKind::TerminalSize;
        std::vector<int> place = ReplyParameters(s, 1);  // row; column
        if (place.size() == 2 && place[0] > 0 && place[1] > 0) {
            reply.rows = place[0];
            reply.columns = place[1];
        }
    }
    return reply;
}
