// Probing the terminal: the probes out, the replies in.
#include "platform/screen/display_probe.h"

#include <algorithm>
#include <string>
#include <string_view>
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

// A reply as the terminal sent it: the key reader keeps what follows the Escape, and of a string
// what comes before its terminator.
std::string AsSent(const std::string& reply) {
    const bool string = !reply.empty() && (reply[0] == '_' || reply[0] == 'P');
    return "\x1b" + reply + (string ? "\x1b\\" : "");
}

// The probe a reply of that kind answers.
const char* ProbeName(ProbeReplyKind kind) {
    switch (kind) {
        case ProbeReplyKind::KittyGraphics:
            return "kitty graphics";
        case ProbeReplyKind::DeviceAttributes:
            return "device attributes";
        case ProbeReplyKind::StatusOk:
            return "status report";
        case ProbeReplyKind::SixelGeometry:
            return "Sixel geometry";
        case ProbeReplyKind::CellSize:
            return "cell size";
        case ProbeReplyKind::TerminalSize:
            return "terminal size";
        case ProbeReplyKind::Other:
            break;
    }
    return "";
}

// The reply to its probe, passed on beyond the multiplexer or not, noted with the time it took
// for krivka --probe; a reply to no probe sent is noted apart.
void NoteReply(ProbeReplyKind kind, bool wrapped, const std::string& sequence) {
    ProbeLog& log = probe.log;
    for (ProbeSent& sent : log.sent) {
        if (sent.name != std::string_view(ProbeName(kind)) || sent.wrapped != wrapped ||
            sent.replyUs >= 0)
            continue;
        sent.replyUs = std::max(0LL, Terminal().NowUs() - log.sentAtUs);
        sent.reply = AsSent(sequence);
        return;
    }
    log.unasked.push_back(AsSent(sequence));
}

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
    // The multiplexer's own device attributes come first; all else from beyond it.
    const bool ownAttributes = reply.kind == ProbeReplyKind::DeviceAttributes &&
                               replies.throughMultiplexer && !replies.multiplexerAttributesSeen;
    NoteReply(reply.kind, replies.throughMultiplexer && !ownAttributes, key.sequence);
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
    struct Probe {
        ProbeReplyKind kind;
        std::string_view bytes;
    };
    const Probe probes[] = {{ProbeReplyKind::KittyGraphics, kittyGraphicsProbe},
                            {ProbeReplyKind::CellSize, cellSizeProbe},
                            {ProbeReplyKind::SixelGeometry, sixelGeometryProbe},
                            {ProbeReplyKind::DeviceAttributes, deviceAttributesProbe}};
    // Each probe is noted for krivka --probe. None puts text on the screen's line.
    std::vector<ProbeSent>& sent = probe.log.sent;
    sent.clear();
    probe.log.unasked.clear();
    const auto note = [&](ProbeReplyKind kind, std::string_view bytes, bool wrapped) {
        sent.push_back(ProbeSent{ProbeName(kind), std::string(bytes), wrapped, -1, ""});
    };
    if (passage.multiplexer == Multiplexer::None) {
        for (const Probe& each : probes) {
            note(each.kind, each.bytes, false);
            WriteControlOutput(each.bytes);
        }
    } else {
        note(ProbeReplyKind::DeviceAttributes, deviceAttributesProbe, false);
        WriteControlOutput(deviceAttributesProbe);
        if (passage.passthrough != Passthrough::None) {
            std::string outside;
            for (const Probe& each : probes) {
                // screen's window is the terminal's only where it is not split: its size is
                // probed before the device attributes.
                if (each.kind == ProbeReplyKind::DeviceAttributes &&
                    passage.multiplexer == Multiplexer::Screen) {
                    note(ProbeReplyKind::TerminalSize, terminalSizeProbe, true);
                    outside += terminalSizeProbe;
                }
                note(each.kind, each.bytes, true);
                outside += each.bytes;
            }
            note(ProbeReplyKind::StatusOk, statusReportProbe, true);
            outside += statusReportProbe;
            WriteControlOutput(Wrapped(passage.passthrough, outside));
            probe.replies.throughMultiplexer = true;
        }
    }
    FlushOutput();
    probe.log.sentAtUs = Terminal().NowUs();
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
