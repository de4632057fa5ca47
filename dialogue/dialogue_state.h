// The dialogue's state: whether the intro of a run in reading order has been written.
#pragma once

struct DialogueState {
    // With the graph in words the title, the instructions and the help come once, before the
    // first prompt.
    bool introShown = false;
};

extern DialogueState dialogueState;
