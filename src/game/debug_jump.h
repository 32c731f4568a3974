// The jump chosen in the debug window, carried out where the story waits for the player (a page
// break, a choice, the turn selection).
#pragma once

class GuiScript;
class ScriptCommand;

// With debugging on and a jump pending: clears it, puts black on screen and answers the page break
// before the chosen label. Null when no jump is due.
ScriptCommand* TakeDebugJump(GuiScript& script);
