// A new career, from the career menu's "New game".
#pragma once

// Puts the career back to its beginning (the race slots' flags are kept) and
// saves it at once.
void startNewCareer();
