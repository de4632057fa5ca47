// The probe of the terminal for what it can show: the probes sent, the replies taken in while the
// user types (whoever reads them), the wait for what is left of them, the rule that ends them,
// and on the way out the replies still owed.
#pragma once

#include "platform/screen/probe_reply.h"

// Sends the probes, wrapped for the multiplexer the program runs in, and takes the replies in as
// the key reader reads them.
void SendProbes();

// True from SendProbes until the wait for the replies is over.
bool Probing();
// True once the wait is over.
bool ProbeOver();

// Waits for what is left of the second the terminal has to reply, keeping the keys typed
// meanwhile for later, and gives what the replies said; at once where the wait is over or no
// probe was sent.
const ProbeReplies& AwaitProbeReplies();
