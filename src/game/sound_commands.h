// The scenario's music, voice and effect commands, and the voices a message plays beside it.
#pragma once

class GuiCommand;
class GuiScript;
class ScriptCommand;

// Runs a music (WAV), voice (VOI, @) or effect command (S1A, S1B, S1M, S2A, S2B, S2M); answers
// the command to run next.
ScriptCommand* ExecuteSoundCommand(GuiCommand& command);

// Plays the voice commands directly before and after a message, in that order, before its text.
// A voice command beside a message does nothing when the interpreter reaches it.
void PlayAdjacentVoices(GuiScript& gui, const ScriptCommand& message);
