// SIGTERM, SIGINT and SIGHUP end the game as F12 does (settings and saves written, exit code 0).
// The handler only notes the signal and puts the default actions back, so a second signal ends the
// process at once, as it would have without the handler. The frame's message pump and the nested
// loops of boxes and dialogs look at the note.
#pragma once

// Installs the handlers and clears the note; Remove puts back what was there before and forgets
// the note.
void InstallQuitSignals();
void RemoveQuitSignals();
// The signal that asked the game to end, or 0.
int QuitSignalled();
