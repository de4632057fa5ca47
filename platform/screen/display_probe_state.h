// The display probe's state: whether the terminal is being probed, and what it replied.
#pragma once

#include "platform/screen/probe_reply.h"

struct DisplayProbe {
    // The probes went out at sentAt and the wait for the replies is not over: replies are taken
    // in as they are read, while the user types.
    bool probing = false;
    long long sentAt = 0;
    bool over = false;  // the probe is over: replies holds all the terminal said
    ProbeReplies replies;
};

extern DisplayProbe displayProbe;
