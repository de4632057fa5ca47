// The display probe's state: whether the terminal is being probed, and what it replied.
#pragma once

#include <string>
#include <vector>

#include "platform/screen/probe_reply.h"

// What the probes sent and what came back, for krivka --probe.
struct ProbeSent {
    const char* name = "";
    std::string bytes;       // as sent, before any wrapping for a multiplexer
    bool wrapped = false;    // passed on to the terminal outside the multiplexer
    long long replyUs = -1;  // how long its reply took, -1 while none came
    std::string reply;
};
struct ProbeLog {
    long long sentAtUs = 0;
    std::vector<ProbeSent> sent;
    std::vector<std::string> unasked;  // replies to no probe sent
};

struct DisplayProbe {
    // The probes went out at sentAt and the wait for the replies is not over: replies are taken
    // in as they are read, while the user types.
    bool probing = false;
    long long sentAt = 0;
    bool over = false;  // the probe is over: replies holds all the terminal said
    ProbeReplies replies;
    ProbeLog log;
};

extern DisplayProbe displayProbe;
