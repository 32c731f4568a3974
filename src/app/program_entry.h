// The program's entry: one copy per program folder, the application object, the error box for
// what ends the game, and the exit code.
#pragma once

// The exit code of an orderly end after which save00.dat or the settings file does not hold what
// the game had to keep in it.
inline constexpr int kExitFilesNotKept = 3;

// Answers the process exit code: 0 after an orderly end (a quit included), 1 when an error ended
// the game or a response file could not be opened, kExitFilesNotKept when the game ended in order
// but what it keeps across launches could not all be written.
int WinMain(int argc, const char* const* argv);

// Start-up and the story loop over the opened window: data (the archives, even where the plain
// script folder exists, when useArchives is set), SYSTEM sheet, fonts, save folder and passes.
// Clean-up runs on every way out; an ExceptionHandle that ended it is thrown again.
struct GameData;
void GameMain(GameData& game, bool useArchives);
