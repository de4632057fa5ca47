// Tests of the wrapping for tmux and GNU screen: what the multiplexer passes on is exactly what
// was wrapped.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/escapes.h"
#include "platform/terminal/passthrough.h"
#include "tests/support/multiplexer_model.h"

namespace {

// Bytes a picture or a query holds: escape strings, their terminators, lone ESCs and
// backslashes, and a run longer than a screen packet.
const std::string samples[] = {
    "",
    "\x1b[c",
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c\x1b[5n",
    "\x1bP0;0;0q\"1;1;640;480#0;2;0;0;0!640~-\x1b\\",
    "\\\x1b\\\\\x1b\x1b\\\x1b",
    std::string(1000, 'A') + "\x1b\\" + std::string(255, 'B') + "\x1b" + std::string(300, 'C'),
};

TEST(Passthrough, TmuxPassesOnExactlyWhatWasWrapped) {
    for (const std::string& bytes : samples) {
        const std::string wrapped = Wrapped(Passthrough::Tmux, bytes);
        const MultiplexerView view = ThroughTmux(wrapped);
        EXPECT_EQ(view.outside, bytes);
        EXPECT_EQ(view.own, "");
        EXPECT_TRUE(view.complete);
        // One string, every ESC inside doubled.
        EXPECT_EQ(wrapped.rfind("\x1bPtmux;", 0), 0u);
        size_t escapes = 0;
        for (char c : bytes) escapes += c == '\x1b';
        EXPECT_EQ(wrapped.size(), bytes.size() + escapes + 9);
    }
}

TEST(Passthrough, ScreenPacketsFitItsBufferAndPassOnWhatWasWrapped) {
    for (const std::string& bytes : samples) {
        const std::string wrapped = Wrapped(Passthrough::Screen, bytes);
        const MultiplexerView view = ThroughScreen(wrapped);
        EXPECT_EQ(view.outside, bytes);
        EXPECT_EQ(view.own, "");
        EXPECT_TRUE(view.complete);
        // Every packet within the size screen keeps.
        for (size_t at = wrapped.find("\x1bP"); at != std::string::npos;
             at = wrapped.find("\x1bP", at + 1)) {
            const size_t end = wrapped.find("\x1b\\", at + 2);
            ASSERT_NE(end, std::string::npos);
            EXPECT_LE(end - at - 2, screenPacketBytes);
            at = end;
        }
    }
}

TEST(Passthrough, NoneLeavesTheBytesAlone) {
    for (const std::string& bytes : samples) EXPECT_EQ(Wrapped(Passthrough::None, bytes), bytes);
    std::string out = "x";
    AppendWrapped(out, Passthrough::Tmux, "\x1b[c");
    EXPECT_EQ(out, "x\x1bPtmux;\x1b\x1b[c\x1b\\");
}

// A picture cut anywhere, then the cancel: the multiplexer's string is closed, and the terminal
// outside gets the cancel inside it, so that its own string ends too.
TEST(Passthrough, TheCancelClosesAPictureCutAnywhere) {
    const std::string picture = "\x1bP0;0;0q\"1;1;8;6#0;2;0;0;0!8~\x1b\\";
    for (Passthrough passthrough : {Passthrough::Tmux, Passthrough::Screen}) {
        const std::string wrapped = Wrapped(passthrough, picture);
        // From the first byte after the wrapper's introducer to the last before its end.
        const size_t introducer = passthrough == Passthrough::Tmux ? 7 : 2;
        for (size_t cut = introducer; cut < wrapped.size() - 2; ++cut) {
            // A cut inside a doubled ESC leaves a lone ESC, which the cancel's CAN follows.
            if (passthrough == Passthrough::Tmux && wrapped[cut - 1] == '\x1b') continue;
            const std::string sent = wrapped.substr(0, cut) + CancelWrappedString(passthrough);
            const MultiplexerView view =
                passthrough == Passthrough::Tmux ? ThroughTmux(sent) : ThroughScreen(sent);
            EXPECT_TRUE(view.complete) << "cut at " << cut;
            EXPECT_NE(view.outside.find('\x18'), std::string::npos) << "cut at " << cut;
            EXPECT_EQ(TitleSequenceIn(view.own), "") << "cut at " << cut;
        }
    }
    EXPECT_EQ(CancelWrappedString(Passthrough::None), cancelEscapeString);
    EXPECT_EQ(CancelWrappedString(Passthrough::Tmux), "\x18\x1b\x1b\\\x1b\\");
}

}  // namespace
