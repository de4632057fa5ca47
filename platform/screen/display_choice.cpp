// The choice of display for this run: the setting, else what the terminal replies to its probe.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/pictures/picture_size.h"
#include "platform/screen/display_choice.h"
#include "platform/screen/display_choice_state.h"
#include "platform/screen/multiplexer.h"
#include "platform/screen/window_display.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/passthrough.h"
#include "platform/terminal/terminal.h"

DisplayChoice displayChoice;

namespace {

// How long the terminal may take to reply, counted from the probes; a terminal that replies to
// device attributes (all of them do) ends the wait at once.
constexpr int probeTimeoutMs = 1000;

DisplayChoice& choice = displayChoice;

bool SameWord(const char* value, const char* word) {
    for (; *value != '\0' && *word != '\0'; ++value, ++word) {
        if (std::tolower(static_cast<unsigned char>(*value)) != *word) return false;
    }
    return *value == *word;
}

bool Named(const char* value, DisplayKind& kind) {
    struct Name {
        const char* text;
        DisplayKind kind;
    };
    const Name names[] = {{"kitty", DisplayKind::Kitty},
                          {"sixel", DisplayKind::Sixel},
                          {"braille", DisplayKind::Braille},
                          {"ascii", DisplayKind::Ascii},
                          {"window", DisplayKind::Window}};
    for (const Name& name : names) {
        if (SameWord(value, name.text)) {
            kind = name.kind;
            return true;
        }
    }
    return false;
}

// Parameters of a reply like "[?63;1;2;4c", as whole numbers.
std::vector<int> ReplyParameters(const std::string& sequence, size_t from) {
    std::vector<int> values;
    int value = 0;
    bool any = false;
    for (size_t i = from; i < sequence.size(); ++i) {
        char c = sequence[i];
        if (c >= '0' && c <= '9') {
            if (value < 100000) value = value * 10 + (c - '0');
            any = true;
        } else {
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
    for (size_t i = 1; i < attributes.size(); ++i) {
        if (attributes[i] == 4) return true;
    }
    return false;
}

// The terminal has replied to all it was probed for: nothing more is owed.
void EndOfReplies(ProbeReplies& replies) {
    replies.complete = true;
    ExpectLateReplies(false);
    SetEndTask(nullptr);
}

void ReadProbeReply(const Key& key) {
    const std::string& s = key.sequence;
    const bool deviceAttributes = s.rfind("[?", 0) == 0 && EndsWith(s, 'c');
    // Replies after the choice change nothing; device attributes that came too late for it
    // still end what the terminal owes.
    if (!choice.probing) {
        if (deviceAttributes) ExpectLateReplies(false);
        return;
    }
    ProbeReplies& replies = choice.replies;
    if (s.rfind("_G", 0) == 0) {
        // Only a reply that comes before the device attributes counts.
        if (!replies.attributesSeen && s.find(";OK") != std::string::npos) replies.kitty = true;
    } else if (deviceAttributes) {
        if (replies.throughMultiplexer && !replies.multiplexerAttributesSeen) {
            // The multiplexer's own, at once; the terminal outside still owes its replies.
            replies.multiplexerAttributesSeen = true;
            replies.multiplexerSixel = TakesSixel(s);
            return;
        }
        replies.sixel |= TakesSixel(s);
        replies.attributesSeen = true;
        // Directly on a terminal they come last of all its replies: nothing more is owed. Through
        // a multiplexer the status report after them says so.
        if (!replies.throughMultiplexer) EndOfReplies(replies);
    } else if (s == statusReportOk) {
        if (replies.throughMultiplexer) EndOfReplies(replies);
    } else if (s.rfind("[?2;0;", 0) == 0 && EndsWith(s, 'S')) {
        std::vector<int> geometry = ReplyParameters(s, 2);  // 2; 0; width; height
        if (geometry.size() == 4 && geometry[2] > 0 && geometry[3] > 0) {
            replies.sixelLimit = std::min(geometry[2], geometry[3]);
        }
    } else if (s.rfind("[6;", 0) == 0 && EndsWith(s, 't')) {
        std::vector<int> size = ReplyParameters(s, 1);  // 6; height; width
        if (size.size() == 3 && size[1] > 0 && size[2] > 0) {
            replies.cellHeight = size[1];
            replies.cellWidth = size[2];
        }
    }
}

// On the way out while replies are owed: they are taken in up to the reply that ends them, one
// byte at a time so that what the terminal sends after them stays for the shell, and for no
// longer than the probe would have waited. Keys read meanwhile are dropped.
void TakeOwedReplies() {
    ReadByteWise(true);
    Key key;
    while (choice.probing && !choice.replies.complete) {
        const long long left = choice.probedAt + probeTimeoutMs - Terminal().NowMs();
        if (left <= 0 || !ReadEvent(key, static_cast<int>(left))) break;
        if (key.kind == KeyKind::EndOfInput) break;
    }
    ReadByteWise(false);
}

// Probes the terminal for what it can show; the replies come in through ReadProbeReply. Device
// attributes last: every terminal replies to them, after everything it replies to before.
// Inside a multiplexer nothing reaches it that it would take as a title: it is probed for its own
// device attributes, and the terminal outside, where the multiplexer passes strings on, the rest
// wrapped, with a status report after it, since the multiplexer's own reply comes first.
void SendProbes() {
    const MultiplexerPassage& passage = FindPassage();
    EnterRawMode();
    choice.replies = ProbeReplies{};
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
            outside += deviceAttributesProbe;
            outside += statusReportProbe;
            WriteOutput(Wrapped(passage.passthrough, outside));
            choice.replies.throughMultiplexer = true;
        }
    }
    FlushOutput();
    ExpectLateReplies(true);
    ListenToReplies(ReadProbeReply);
    choice.probing = true;
    choice.probedAt = Terminal().NowMs();
    SetEndTask(TakeOwedReplies);
}

// Waits for what is left of the time the terminal has to reply. Keys typed meanwhile are kept
// for later.
void AwaitReplies() {
    std::vector<Key> typed;
    TerminalBackend& terminal = Terminal();
    while (!choice.replies.complete) {
        long long left = choice.probedAt + probeTimeoutMs - terminal.NowMs();
        Key key;
        if (left <= 0 || !ReadEvent(key, static_cast<int>(left))) break;
        if (key.kind == KeyKind::Reply) continue;  // already taken in by ReadProbeReply
        typed.push_back(key);
        if (key.kind == KeyKind::EndOfInput) break;
    }
    for (auto key = typed.rbegin(); key != typed.rend(); ++key) UnreadEvent(*key);
    choice.probing = false;
    choice.probed = true;
    SetEndTask(nullptr);  // the wait is over
}

// A display named inside a multiplexer: wrapped for tmux even where it holds strings back (it then
// drops them whole) and for screen; inside one that cannot be talked through, a kitty picture,
// which such a multiplexer would take as a title, becomes text.
void ForcedThroughMultiplexer(ChosenDisplay& chosen) {
    if (chosen.kind != DisplayKind::Kitty && chosen.kind != DisplayKind::Sixel) return;
    const MultiplexerPassage& passage = FindPassage();
    chosen.passthrough = passage.passthrough;
    if (passage.passthrough != Passthrough::None) return;
    if (passage.multiplexer == Multiplexer::Tmux) {
        chosen.passthrough = Passthrough::Tmux;
        if (passage.asked && !passage.pane.passthrough) SayAtTheEndWhy(TextBecause::PassthroughOff);
    } else if (passage.multiplexer == Multiplexer::Other && chosen.kind == DisplayKind::Kitty) {
        chosen.kind = LocaleIsUtf8() ? DisplayKind::Braille : DisplayKind::Ascii;
    }
}

// Whether the terminal is to be probed at all, and what shows the graph where it is not: a named
// display (the window only where it may be chosen), plain text into a pipe, or text where the
// terminal cannot reply.
bool NeedsProbe(ChosenDisplay& chosen, bool windowMayBeChosen) {
    if (windowMayBeChosen && WindowDisplayNamed()) {
        chosen.kind = DisplayKind::Window;
        return false;
    }
    const char* forced = Environment("KRIVKA_DISPLAY");
    if (forced != nullptr && Named(forced, chosen.kind) && chosen.kind != DisplayKind::Window) {
        ForcedThroughMultiplexer(chosen);
        return false;
    }
    if (!OutputUsesEscapes()) {
        chosen.kind = DisplayKind::Plain;
        return false;
    }
    chosen.kind = LocaleIsUtf8() ? DisplayKind::Braille : DisplayKind::Ascii;
    // A program in the background that talks to the terminal is stopped by it; a terminal
    // that is not our input cannot reply.
    return InputIsTerminal() && (!Terminal().Abilities().jobControl || Terminal().InForeground());
}

// What the replies say, over the text display the terminal has anyway. Inside tmux the display
// is chosen by the pane, as it will be again for each picture: tmux's own Sixel where it draws
// it for the terminal attached, which keeps the picture on its screen like text and never shows
// a stand-in for it; else the terminal outside's picture through passthrough; else text. Where
// tmux cannot be asked, text: nothing tells what it would make of a picture.
void FromReplies(const ProbeReplies& replies, ChosenDisplay& chosen) {
    const MultiplexerPassage& passage = FindPassage();
    chosen.passthrough = passage.passthrough;
    chosen.reportedCellWidth = replies.cellWidth;
    chosen.reportedCellHeight = replies.cellHeight;
    if (replies.sixelLimit > 0) chosen.sixelLimit = replies.sixelLimit;
    DisplayKind outside = chosen.kind;
    if (replies.kitty) {
        outside = DisplayKind::Kitty;
    } else if (replies.sixel) {
        outside = DisplayKind::Sixel;
    }
    if (passage.multiplexer != Multiplexer::Tmux) {
        chosen.kind = outside;
        return;
    }
    chosen.passthrough = Passthrough::None;
    if (!passage.asked) return;
    chosen.byPane = true;
    chosen.textKind = chosen.kind;
    chosen.outsideKind =
        replies.throughMultiplexer && outside != chosen.kind ? outside : DisplayKind::Plain;
    chosen.outsideClient = passage.pane.client;
    // Where nothing was passed on, the device attributes that came are tmux's own.
    chosen.multiplexerSixel = replies.throughMultiplexer ? replies.multiplexerSixel : replies.sixel;
    chosen.focusReportsRedraw = passage.pane.focusEvents;
    TextBecause because = TextBecause::Nothing;
    chosen = DisplayInPane(chosen, passage.pane, because);
    SayAtTheEndWhy(because);
}

ChosenDisplay DecideDisplay(bool windowMayBeChosen) {
    ChosenDisplay chosen;
    if (NeedsProbe(chosen, windowMayBeChosen)) {
        if (!choice.probed) {
            if (!choice.probing) {
                // Probed only now: on the graphics screen, where whatever a terminal makes of
                // the probes is cleared with it.
                EnterAlternateScreen();
                SendProbes();
            }
            AwaitReplies();
        }
        FromReplies(choice.replies, chosen);
    }
    // Only tmux reports the pane's focus, where it passes strings on.
    if (chosen.passthrough == Passthrough::Tmux && !chosen.byPane)
        chosen.focusReportsRedraw = FindPassage().pane.focusEvents;
    return chosen;
}

}  // namespace

bool WindowDisplayNamed() {
    const char* value = Environment("KRIVKA_DISPLAY");
    DisplayKind kind;
    std::string whyNot;
    return value != nullptr && Named(value, kind) && kind == DisplayKind::Window &&
           OpenWindowSystem(whyNot);
}

void ReadDisplaySetting() {
    const char* value = Environment("KRIVKA_DISPLAY");
    DisplayKind kind;
    if (value == nullptr || *value == '\0' || SameWord(value, "auto")) return;
    if (!Named(value, kind)) {
        WriteErrorLine(std::string("krivka: KRIVKA_DISPLAY=") + value +
                       " is not one of kitty, sixel, braille, ascii, window, auto; choosing by "
                       "the terminal");
        return;
    }
    std::string whyNot;
    if (kind == DisplayKind::Window && !OpenWindowSystem(whyNot)) {
        WriteErrorLine(std::string("krivka: KRIVKA_DISPLAY=") + value + ": " + whyNot +
                       "; choosing by the terminal");
    }
}

void StartDisplayProbe() {
    ChosenDisplay chosen;
    if (choice.chosen || choice.probing || choice.probed || !NeedsProbe(chosen, true)) return;
    // Where the replies may not come while the user types, the terminal is probed at the first
    // graph.
    if (!Terminal().Abilities().repliesWhileTyping) return;
    // Before the intro screen, whose clearing takes whatever a terminal showed of the probes.
    SendProbes();
}

ChosenDisplay ChooseDisplay() {
    if (!choice.chosen) {
        choice.value = DecideDisplay(true);
        choice.chosen = true;
    }
    return choice.value;
}

ChosenDisplay ChooseTerminalDisplay() {
    choice.value = DecideDisplay(false);
    choice.chosen = true;
    return choice.value;
}
