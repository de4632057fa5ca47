// The platform's run state and its reset.
#include "platform/run_state.h"

#include "platform/system_terminal.h"

RunState runState;

void ResetRunState() {
    runState = RunState{};
    restoreLength = 0;
    resumeLength = 0;
    lineOpen = 0;
}
