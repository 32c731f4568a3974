// The choice box, where the player picks one of up to three options and the story jumps to the
// option's label, and the skip and auto cancel that a choice or the turn selection starts with.
#pragma once

class GuiCommand;
class GuiScript;
class ScriptCommand;

// With the cancel-skip-on-choice setting on: skip mode ends (its button unlit), or else auto mode.
void CancelSkipOnChoice(GuiScript& gui);

// A run of consecutive choice commands makes one box; answers the page break before the chosen
// option's label. More than three options are a script error.
ScriptCommand* RunChoice(GuiCommand& command);
