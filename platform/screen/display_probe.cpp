// Probing the terminal: the probes out, the replies in.
#include "platform/screen/display_probe.h"

#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/screen/display_probe_state.h"
#include "platform/screen/multiplexer.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/passthrough.h"
#include "platform/terminal/terminal.h"

DisplayProbe displayProbe;

namespace {

// How long the terminal may take to reply, counted from the probes; a terminal that replies to
// device attributes (all of them do) ends the wait at once.
constexpr int probeTimeoutMs = 1000;

DisplayProbe& probe = displayProbe;

// The terminal has replied to all it was probed for: nothing more is owed.
void EndOfReplies(ProbeReplies& replies) {
    replies.complete = true;
    ExpectLateReplies(false);
    SetEndTask(nullptr);
}

void TakeProbeReply(const Key& key) {
    const ProbeReply reply = ParseProbeReply(key.sequence);
    // Replies after the wait change nothing; device attributes that came too late for it still
    // end what the terminal owes.
    if (!probe.probing) {
        if (reply.kind == ProbeReplyKind::DeviceAttributes) ExpectLateReplies(false);
        return;
    }
    ProbeReplies& replies = probe.replies;
    switch (reply.kind) {
        case ProbeReplyKind::KittyGraphics:
            // Only a reply that comes before the device attributes counts.
            if (!replies.attributesSeen && reply.kittyOk) replies.kitty = true;
            break;
        case ProbeReplyKind::DeviceAttributes:
            if (replies.throughMultiplexer && !replies.multiplexerAttributesSeen) {
                // The multiplexer's own, at once; the terminal outside still owes its replies.
                replies.multiplexerAttributesSeen = true;
                replies.multiplexerSixel = reply.sixel;
                break;
            }
            replies.sixel |= reply.sixel;
            replies.attributesSeen = true;
            // Directly on a terminal they come last of all its replies: nothing more is owed.
            // Through a multiplexer the status report after them says so.
            if (!replies.throughMultiplexer) EndOfReplies(replies);
            break;
        case ProbeReplyKind::StatusOk:
            if (replies.throughMultiplexer) EndOfReplies(replies);
            break;
        case ProbeReplyKind::SixelGeometry:
            if (reply.sixelLimit > 0) replies.sixelLimit = reply.sixelLimit;
            break;
        case ProbeReplyKind::CellSize:
            if (reply.cellWidth > 0) {
                replies.cellWidth = reply.cellWidth;
                replies.cellHeight = reply.cellHeight;
            }
            break;
        case ProbeReplyKind::TerminalSize:
            replies.outsideColumns = reply.columns;
            replies.outsideRows = reply.rows;
            break;
        case ProbeReplyKind::Other:
            break;
    }
}

// On the way out while replies are owed: they are taken in up to the reply that ends them, one
// byte at a time so that what the terminal sends after them stays for the shell, and for no
// longer than the probe would have waited. Keys read meanwhile are dropped.
void TakeOwedReplies() {
    ReadByteWise(true);
    Key key;
    while (probe.probing && !probe.replies.complete) {
        const long long left = probe.sentAt + probeTimeoutMs - Terminal().NowMs();
        if (left <= 0 || !ReadEvent(key, static_cast<int>(left))) break;
        if (key.kind == KeyKind::EndOfInput) break;
    }
    ReadByteWise(false);
}

}  // namespace

// Device attributes last: every terminal replies to them, after everything it replies to before.
// Inside a multiplexer nothing reaches it that it would take as a title: it is probed for its own
// device attributes, and the terminal outside, where the multiplexer passes strings on, for the
// rest, wrapped, with a status report after it, since the multiplexer's own reply comes first.
void SendProbes() {
    const MultiplexerPassage& passage = FindPassage();
    EnterRawMode();
    probe.replies = ProbeReplies{};
    if (passage.multiplexer == Multiplexer::None) {
        WriteOutput(kittyGraphicsProbe);
        WriteOutput(cellSizeProbe);
        WriteOutput(sixelGeometryProbe);
        WriteOutput(deviceAttributesProbe);
    } else {
        WriteOutput(deviceAttributesProbe);
        if (passage.passthrough != Passthrough::None) {
            std::string outside(kittyGraphicsProbe);
            outside += cellSizeProbe;
            outside += sixelGeometryProbe;
            // screen's window is the terminal's only where it is not split.
            if (passage.multiplexer == Multiplexer::Screen) outside += terminalSizeProbe;
            outside += deviceAttributesProbe;
            outside += statusReportProbe;
            WriteOutput(Wrapped(passage.passthrough, outside));
            probe.replies.throughMultiplexer = true;
        }
    }
    FlushOutput();
    ExpectLateReplies(true);
    ListenToReplies(TakeProbeReply);
    probe.probing = true;
    probe.sentAt = Terminal().NowMs();
    SetEndTask(TakeOwedReplies);
}

bool Probing() {
    return probe.probing;
}

bool ProbeOver() {
    return probe.over;
}

const ProbeReplies& AwaitProbeReplies() {
    if (!probe.probing) return probe.replies;
    std::vector<Key> typed;
    TerminalBackend& terminal = Terminal();
    while (!probe.replies.complete) {
        const long long left = probe.sentAt + probeTimeoutMs - terminal.NowMs();
        Key key;
        if (left <= 0 || !ReadEvent(key, static_cast<int>(left))) break;
        if (key.kind == KeyKind::Reply) continue;  // already taken in by TakeProbeReply
        typed.push_back(key);
        if (key.kind == KeyKind::EndOfInput) break;
    }
    for (auto key = typed.rbegin(); key != typed.rend(); ++key) UnreadEvent(*key);
    probe.probing = false;
    probe.over = true;
    SetEndTask(nullptr);  // the wait is over
    return probe.replies;
}
