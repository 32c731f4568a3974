// The white flash: the screen flashes white a number of times and then stays white, so that the
// next picture fades in slowly.
#pragma once

class GuiCommand;
class ScriptCommand;

ScriptCommand* RunFlash(GuiCommand& command);
