// The key wait of the graph screen: any key closes it.
#pragma once

// True when a key is there, after waiting a little for one; terminal replies are no keys. A stop
// and continue meanwhile, or a change of the terminal's size, has the screen presented again and
// says false. Input that is not a terminal always has its key.
bool KeyPressed();
// Takes the key KeyPressed saw, whatever it is.
void ReadKey();
