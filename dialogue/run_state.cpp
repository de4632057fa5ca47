// The one reset of the run's state.
#include "dialogue/run_state.h"

#include <cstring>

// Puts the run's globals back by plain assignment: the state records get a freshly built value,
// the lengths and flags get zero. The dialogue's and the formula's part comes first, then the
// platform's, which can also be reset alone.
void ResetRunState() {
    zoom = 16;
    screenWidth = 0;
    screenHeight = 0;
    quitRequested = false;
    dialogueState = DialogueState{};
    // A sweep from 1 to 0 releases the samples and takes none.
    BuildSamples(formula, 1, 0);
    // The zeroed table has no '$' entry, so NextToken would stop only after slot 50.
    std::memset(formula.text, 0, sizeof formula.text);
    std::memset(formula.tokens, 0, sizeof formula.tokens);
    ResetPlatformState();
}

void ResetPlatformState() {
    terminalState = TerminalState{};
    restoreLength = 0;
    restoreEndLength = 0;
    textScreenLength[0] = 0;
    textScreenLength[1] = 0;
    resumeLength = 0;
    lineOpen = 0;
    endLeftToProgram = 0;
    stringOpen = 0;
    stringCut = 0;
    endLinesLength = 0;
    endedByProgram = 0;
    keyboardState = KeyboardState{};
    consoleState = ConsoleState{};
    displayChoice = DisplayChoice{};
    displayProbe = DisplayProbe{};
    multiplexerState = MultiplexerState{};
    displayState = DisplayState{};
    graphicsState = GraphicsState{};
}
