/*
 * Keeps one entry per file name, telling whether its last write succeeded and whether the player
 * has heard of a failure. Write runs the caller's function, records the outcome and offers a
 * retry; NoteHeldBack records a file that is deliberately not written. AllWritten sums up the
 * entries.
 */
#include "game/kept_files.h"

#include <cerrno>
#include <cstring>

#include "base/debug.h"
#include "platform/message_box.h"
#include "platform/quit_signal.h"

namespace {
// The cause as the player can act on it.
const char* CauseText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "ディスクの空き容量が足りません";
    case EISDIR: return "同じ名前のフォルダーがあります";
    case EACCES:
    case EPERM: return "書き込みが許可されていません";
    case EROFS: return "読み取り専用の場所です";
    default: return "書き込みに失敗しました";
  }
}
}  // namespace

std::string NotWrittenText(std::string_view name, std::string_view lost, int error) {
  std::string text(name);
  text += " を保存できませんでした。\n";
  text += CauseText(error);
  text += " (";
  text += std::strerror(error);
  text += ")\n";
  text += lost;
  text += "\n原因を取り除いてから「再試行」を押すと、もう一度保存します。";
  return text;
}

KeptFiles::Kept& KeptFiles::Find(std::string_view name) {
  for (Kept& file : files_)
    if (file.name == name) return file;
  return files_.emplace_back(Kept{std::string(name)});
}

bool KeptFiles::Write(std::string_view name, std::string_view lost, const std::function<int()>& write) {
  Kept& file = Find(name);
  // The told mark outlives this call, while asking lasts only for it. A file already told of fails
  // quietly on a later call, but a retry chosen here that fails again brings the box back.
  for (bool asking = false;;) {
    const int error = write();
    file.written = error == 0;
    if (file.written) return true;
    DebugPrintf("%s was not written: %s\n", file.name.c_str(), std::strerror(error));
    // A signal asks to end now: nobody may be there to answer.
    if ((file.told && !asking) || QuitSignalled()) return false;
    file.told = asking = true;
    // Cancel is the default, so a box that nobody answers never retries for ever.
    const unsigned flags = MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;
    if (ShowMessageBox(NotWrittenText(file.name, lost, error), "そらなぎ３", flags) != IDRETRY) return false;
  }
}

void KeptFiles::NoteHeldBack(std::string_view name) {
  Kept& file = Find(name);
  file.written = false;
  // Marked as told, so a later failing Write for this name shows no box.
  file.told = true;
}

// Also true while no file has an entry.
bool KeptFiles::AllWritten() const {
  for (const Kept& file : files_)
    if (!file.written) return false;
  return true;
}
