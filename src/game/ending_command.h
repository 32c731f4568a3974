// The endings: the screen fades to black over everything, a pause, the staff roll where the
// ending has one, and the story goes back to the title.
#pragma once

struct GameData;
class GuiCommand;
class ScriptCommand;

// What shows the staff roll; until one is set, endings with a staff roll end as those without.
using StaffRollRunner = void (*)(GameData& game);
void SetStaffRollRunner(StaffRollRunner runner);

// Never answers: ends the run with the back-to-the-title request.
ScriptCommand* RunEnding(GuiCommand& command);
