// Runs the whole program headless on a data folder and drives it with a script of inputs and
// checks (see README.md): SDL's dummy drivers, the virtual clock, scripted input, answered boxes.
//
//   e2e_runner --data DATADIR --iv IVTXT --config CONFIGXML --out OUTDIR CASE.e2e
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/frame.h"
#include "app/game_app.h"
#include "app/program_entry.h"
#include "base/input.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/debug_output.h"
#include "platform/file.h"
#include "platform/game_window.h"
#include "platform/input_script.h"
#include "platform/instance_lock.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/window_probe.h"
#include "running_game.h"
#include "scene/cell_sprite.h"
#include "scene/message_window.h"
#include "voice_sound.h"

namespace fs = std::filesystem;

namespace {

// The middle of the title's start button.
constexpr int kStartButtonX = 572;
constexpr int kStartButtonY = 372;

struct Step {
  int line = 0;
  std::vector<std::string> words;
};

// The iv and config paths are used only when a case brings its own scenario; the other cases run
// on what the data folder holds.
struct Options {
  fs::path data, iv, config, out, casePath;
};

// Splits at blanks first and then joins the pieces of a quoted word with single blanks, so a run
// of blanks inside quotes shrinks to one. For example, text "a   b" gives the words text and a b.
std::vector<std::string> Split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) {
    // A word in double quotes may hold blanks.
    if (w.front() == '"') {
      // The size test keeps a lone quote mark from counting as its own closing quote: it is both
      // the first and the last character of the word.
      while (w.size() < 2 || w.back() != '"') {
        std::string more;
        if (!(in >> more)) break;
        w += " " + more;
      }
      w = w.substr(1, w.size() >= 2 ? w.size() - 2 : 0);
    }
    words.push_back(w);
  }
  return words;
}

// Names match exactly, in lower case. An unknown name gives -1, which Do turns into a failed step.
int KeyCode(const std::string& name) {
  static const std::pair<const char*, int> keys[] = {
      {"enter", 0x1C}, {"escape", 0x01}, {"shift", 0x2A},  {"rshift", 0x36},   {"ctrl", 0x1D},      {"f12", 0x58},
      {"z", 0x2C},     {"space", 0x39},  {"up", 0xC8},     {"down", 0xD0},     {"left", 0xCB},      {"right", 0xCD},
      {"home", 0xC7},  {"end", 0xCF},    {"pageup", 0xC9}, {"pagedown", 0xD1}, {"backspace", 0x0E},
  };
  for (const auto& [n, code] : keys)
    if (name == n) return code;
  return -1;
}

const char* ScreenName(ModalScreenKind kind) {
  switch (kind) {
    case ModalScreenKind::BrandLogo: return "logo";
    case ModalScreenKind::YesNo: return "yesno";
    case ModalScreenKind::Notice: return "notice";
    case ModalScreenKind::Manual: return "manual";
    case ModalScreenKind::StaffRoll: return "staffroll";
    case ModalScreenKind::Title: return "title";
    case ModalScreenKind::ConfigMenu: return "config";
    case ModalScreenKind::ExtraMenu: return "extras";
    case ModalScreenKind::CgAlbum: return "album";
    case ModalScreenKind::LayeredCg: return "cg";
    case ModalScreenKind::SceneReplay: return "replay";
    case ModalScreenKind::BgmMode: return "music";
    default: return "none";
  }
}

// Turns each pixel from 0xRRGGBB in a 32-bit value into three bytes in the order R, G, B; the top
// byte is dropped. Answers false when libpng could not write the file.
bool WritePng(const fs::path& path, const FrameImage& image) {
  std::vector<uint8_t> rgb(size_t(image.Width()) * size_t(image.Height()) * 3);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      uint32_t p = image.At(x, y);
      uint8_t* o = &rgb[(size_t(y) * size_t(image.Width()) + size_t(x)) * 3];
      o[0] = uint8_t(p >> 16);
      o[1] = uint8_t(p >> 8);
      o[2] = uint8_t(p);
    }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.Width());
  png.height = png_uint_32(image.Height());
  png.format = PNG_FORMAT_RGB;
  // The row stride is exactly three bytes a pixel, because the buffer is packed without padding
  // between rows.
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), image.Width() * 3, nullptr) != 0;
}

class Runner {
 public:
  explicit Runner(Options options) : options_(std::move(options)) {}

  int Run();

 private:
  bool Load();
  bool Prepare();
  bool StageData(const std::vector<std::string>& missing, bool ownScenario);
  bool CopyRaw(const Step& step);
  bool MakeFolder(const Step& step);
  bool UseDataFolder(const Step& step);
  int Launch();
  void Relaunch(InputScript& script);
  void Signal(const Step& step);
  void OnPump(InputScript& script);
  // Answers whether the step is done (false: it waits for a later pump).
  bool Do(const Step& step, InputScript& script);
  bool Condition(const Step& step, size_t first, std::string* why);
  bool Bright(int x0, int y0, int x1, int y1);
  uint32_t Pixel(int x, int y);
  void Fail(const Step& step, const std::string& why);
  bool AfterRun(int exitCode);

  Options options_;
  std::vector<Step> setup_, steps_, checks_;
  size_t next_ = 0;
  int waited_ = 0;
  int pumps_ = 0;
  int mark_ = 0;      // pumps_ at the last mark step
  int fading_ = 0;    // pumps in a row the title has been seen fading, up to now
  int lastFade_ = 0;  // pumps the title's last finished fade was seen
  bool failed_ = false;
  bool quitting_ = false;
  std::vector<std::string> boxes_;
  std::vector<std::string> debugLines_;
  std::string answer_ = "yes";
  bool startClicked_ = false;  // the start step clicked the title's start button
  bool rolling_ = false;
  int rolls_ = 0;  // staff rolls seen starting at pumps
  fs::path program_;
  fs::path dataFolder_;   // where the data is staged: the program's folder unless told
  fs::path startFolder_;  // where the program is started from; empty: anywhere, by its full path
  bool relaunching_ = false;
  bool heldElsewhere_ = false;
  std::vector<std::string> switches_;  // words after the program's name
  // A member, not a local of Prepare, so that the lock stays held while the program runs.
  InstanceLock otherCopy_;
};

// Sorts the lines into set-up, steps and checks at the words "run" and "after". Verbs are not
// examined here: an unknown one is reported when its phase comes to it.
bool Runner::Load() {
  std::ifstream in(options_.casePath);
  if (!in) {
    std::cerr << "e2e: cannot read " << options_.casePath << "\n";
    return false;
  }
  int phase = 0;  // 0 set-up, 1 run, 2 checks after the run
  int n = 0;
  for (std::string text; std::getline(in, text);) {
    ++n;
    std::vector<std::string> words = Split(text);
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "run") {
      phase = 1;
      continue;
    }
    if (words[0] == "after") {
      phase = 2;
      continue;
    }
    // The number counts blank and comment lines too, so messages point at the right line of the
    // case file.
    Step step{n, words};
    (phase == 0 ? setup_ : phase == 1 ? steps_ : checks_).push_back(step);
  }
  return true;
}

bool Runner::Prepare() {
  fs::path prog = options_.out / "prog";
  std::error_code ec;
  fs::remove_all(prog, ec);
  fs::create_directories(prog);
  program_ = prog / "soranagi03";
  dataFolder_ = prog;
  std::string scenario;
  std::vector<std::string> missing;
  std::vector<std::string> plainFiles;
  std::vector<const Step*> raws;     // copied in once everything else is staged
  std::vector<const Step*> folders;  // made once the settings file is written
  std::ofstream ini(prog / "soranagi03.ini");
  ini << "[SORANAGI03]\n";
  for (const Step& s : setup_) {
    const auto& w = s.words;
    if (w[0] == "scenario" && w.size() == 2) {
      scenario = w[1];
    } else if (w[0] == "setting" && w.size() == 3) {
      ini << w[1] << "=" << w[2] << "\n";
    } else if (w[0] == "missing" && w.size() == 2) {
      missing.push_back(w[1]);
    } else if (w[0] == "answer" && w.size() == 2) {
      answer_ = w[1];
    } else if (w[0] == "raw" && w.size() == 3) {
      raws.push_back(&s);
    } else if (w[0] == "folder" && w.size() == 2) {
      folders.push_back(&s);
    } else if (w[0] == "from" && w.size() == 2) {
      startFolder_ = options_.out / w[1];
      fs::create_directories(startFolder_);
    } else if (w[0] == "switch" && w.size() == 2) {
      switches_.push_back(w[1]);
    } else if (w[0] == "running" && w.size() == 1) {
      heldElsewhere_ = true;
    } else if (w[0] == "plainfile" && w.size() == 2) {
      plainFiles.push_back(w[1]);
    } else if (w[0] == "datafolder" && w.size() == 2) {
      if (!UseDataFolder(s)) return false;
    } else {
      std::cerr << options_.casePath.string() << ":" << s.line << ": unknown set-up line\n";
      return false;
    }
  }
  ini.close();
  for (const Step* folder : folders)
    if (!MakeFolder(*folder)) return false;
  // Another copy of the program holds the folder's lock (a second lock on the file is refused as
  // one from another process would be).
  if (heldElsewhere_ && !otherCopy_.Acquire(prog.string() + "/", "soranagi03.lock")) {
    std::cerr << "e2e: cannot take the lock of " << prog << "\n";
    return false;
  }
  for (const std::string& name : plainFiles) std::ofstream(prog / name) << "";
  if (!StageData(missing, !scenario.empty())) return false;
  auto copyRaws = [&] {
    for (const Step* raw : raws)
      if (!CopyRaw(*raw)) return false;
    return true;
  };
  if (scenario.empty()) return copyRaws();
  // A scenario of the case's own, in the plain folder the program prefers, with the demo's branch
  // table and configuration.
  std::ifstream source(options_.casePath.parent_path() / scenario);
  if (!source) {
    std::cerr << "e2e: cannot read scenario " << scenario << "\n";
    return false;
  }
  std::stringstream text;
  text << source.rdbuf();
  const fs::path folder = dataFolder_ / "script/data";
  fs::remove(folder / "_start.txt", ec);
  std::ofstream(folder / "_start.txt", std::ios::binary) << Utf8ToCp932(text.str());
  auto stageFile = [&](const fs::path& from, const char* name) {
    if (std::find(missing.begin(), missing.end(), name) != missing.end()) return true;
    fs::remove(folder / name, ec);
    if (fs::copy_file(from, folder / name, ec)) return true;
    std::cerr << "e2e: cannot copy " << from << "\n";
    return false;
  };
  if (!stageFile(options_.iv, "iv.txt") || !stageFile(options_.config, "config.xml")) return false;
  // The demo's pictures and sounds beside it, for the screens every run shows.
  const fs::path stage = options_.iv.parent_path();
  auto linkAll = [&](const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(from, ec)) {
      const std::string name = entry.path().filename().string();
      if (name == "_start.txt" || name == "iv.txt" || name == "config.xml" || fs::exists(to / name)) continue;
      if (entry.is_directory())
        fs::create_directory_symlink(fs::absolute(entry.path()), to / name, ec);
      else
        fs::create_symlink(fs::absolute(entry.path()), to / name, ec);
    }
  };
  linkAll(stage, folder);
  linkAll(stage.parent_path() / "sound", dataFolder_ / "script/sound");
  return copyRaws();
}

// The archives are linked into the data folder (the program's unless told); plain folders become
// real folders of links to their entries, so that a file copied in never writes into the data.
bool Runner::StageData(const std::vector<std::string>& missing, bool ownScenario) {
  const fs::path& to = dataFolder_;
  auto wanted = [&](const std::string& name) {
    return std::find(missing.begin(), missing.end(), name) == missing.end();
  };
  std::error_code ec;
  // A case's own scenario comes from the plain folders, beside the system archive.
  for (const char* name : {"system.saf", "script.saf", "sound.saf"}) {
    const fs::path from = options_.data / name;
    if (wanted(name) && fs::exists(from) && (!ownScenario || std::string(name) == "system.saf"))
      fs::create_symlink(fs::absolute(from), to / name, ec);
  }
  for (const char* name : {"script/data", "script/sound"}) {
    const fs::path from = options_.data / name;
    const bool has = fs::is_directory(from);
    if (!wanted(name) || (!has && !ownScenario)) continue;
    fs::create_directories(to / name);
    if (!has) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec))
      fs::create_symlink(fs::absolute(entry.path()), to / name / entry.path().filename(), ec);
  }
  return true;
}

// raw NAME FILE: FILE (beside the case) copied byte for byte to NAME in the program's folder,
// replacing what was staged there; never through a link into the data.
bool Runner::CopyRaw(const Step& step) {
  const fs::path prog = program_.parent_path();
  const fs::path name = step.words[1];
  const fs::path to = prog / name;
  const std::string where = options_.casePath.string() + ":" + std::to_string(step.line) + ": ";
  // Joining an absolute name to prog would drop prog altogether, and ".." could climb out of it,
  // so both are refused before anything is touched.
  if (name.is_absolute() || std::find(name.begin(), name.end(), "..") != name.end()) {
    std::cerr << where << step.words[1] << " leaves the folder\n";
    return false;
  }
  // Climbs from the target's folder up to prog. The subfolders of script/data are links, so a name
  // such as script/data/sub/a.png, with sub a link, would write into the data itself.
  for (fs::path folder = to.parent_path(); folder != prog && folder.has_relative_path(); folder = folder.parent_path())
    if (fs::is_symlink(folder)) {
      std::cerr << where << step.words[1] << " lies in the data\n";
      return false;
    }
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // Removes the link and not the file it points to; copy_file would also refuse a name that
  // already exists.
  fs::remove(to, ec);
  if (!fs::copy_file(options_.casePath.parent_path() / step.words[2], to, ec)) {
    std::cerr << where << "cannot copy " << step.words[2] << "\n";
    return false;
  }
  return true;
}

// datafolder FOLDER: the data is staged in FOLDER (relative to the program's folder, inside the
// output folder) instead of beside the program.
bool Runner::UseDataFolder(const Step& step) {
  const fs::path prog = program_.parent_path();
  const fs::path folder = (prog / step.words[1]).lexically_normal();
  const fs::path inside = folder.lexically_relative(options_.out);
  if (inside.empty() || *inside.begin() == ".." || inside == ".") {
    std::cerr << options_.casePath.string() << ":" << step.line << ": " << step.words[1]
              << " leaves the output folder\n";
    return false;
  }
  std::error_code ec;
  if (folder != prog.lexically_normal()) fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  dataFolder_ = folder;
  return true;
}

// folder NAME: an empty folder NAME in the program's folder, in place of a staged file of that
// name (the settings file).
bool Runner::MakeFolder(const Step& step) {
  std::error_code ec;
  const fs::path folder = options_.out / "prog" / step.words[1];
  if (fs::is_regular_file(folder, ec)) fs::remove(folder, ec);
  fs::create_directories(folder, ec);
  if (!ec) return true;
  std::cerr << options_.casePath.string() << ":" << step.line << ": cannot make " << step.words[1] << "\n";
  return false;
}

// relaunch: the program ends as the player quits (F12) unless it is ending already, and starts
// again on the same folder; the following steps run in the new launch.
void Runner::Relaunch(InputScript& script) {
  // The key goes down in one pump and up in the next. The flag keeps the steps that follow from
  // running in the launch that is ending.
  relaunching_ = true;
  script.KeyDown(0x58).NextPump().KeyUp(0x58);
}

// signal TERM|INT|HUP: the signal arrives at the program now.
void Runner::Signal(const Step& step) {
  const std::string name = step.words.size() > 1 ? step.words[1] : "";
  // Zero marks a name outside the three known ones, so the step fails without raising anything.
  const int number = name == "TERM" ? SIGTERM : name == "INT" ? SIGINT : name == "HUP" ? SIGHUP : 0;
  if (number == 0) {
    Fail(step, "unknown signal '" + name + "'");
    return;
  }
  // The signal is raised on the calling thread, so a handler has run by the time this returns.
  std::raise(number);
}

// Only reports and records. Do still answers that the step is done, and OnPump then sees failed_
// and ends the program.
void Runner::Fail(const Step& step, const std::string& why) {
  std::cerr << options_.casePath.filename().string() << ":" << step.line << ": " << why << "\n";
  failed_ = true;
}

uint32_t Runner::Pixel(int x, int y) {
  FrameImage image(800, 600);
  if (!WindowProbe::ReadClient(&image) || x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return 0;
  return image.At(x, y) & 0xFFFFFF;
}

// Each channel within 8 of the wanted one: blends at level 255 fall one short of the colour.
bool NearColour(uint32_t a, uint32_t b) {
  // The channels are compared as signed integers, so the difference may be negative before abs.
  // Against 0xFF, 0xF7 is 8 away and passes; 0xF6 is 9 away and does not.
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
  return true;
}

bool Runner::Bright(int x0, int y0, int x1, int y1) {
  FrameImage image(800, 600);
  if (!WindowProbe::ReadClient(&image)) return false;
  for (int y = std::max(0, y0); y < std::min(image.Height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.Width(), x1); ++x) {
      uint32_t p = image.At(x, y);
      if (((p >> 16) & 0xFF) >= 200 && ((p >> 8) & 0xFF) >= 200 && (p & 0xFF) >= 200) return true;
    }
  return false;
}

bool Runner::Condition(const Step& step, size_t first, std::string* why) {
  const auto& w = step.words;
  if (first >= w.size()) {
    *why = "no condition";
    return false;
  }
  const std::string& c = w[first];
  auto number = [&](size_t i) { return i < w.size() ? std::atoi(w[i].c_str()) : 0; };
  std::ostringstream seen;
  bool holds = false;
  const GuiScript* script = RunningScript();
  const std::deque<BackLogEntry> noLog;
  const std::deque<BackLogEntry>& backLog = script ? script->Session().backLog : noLog;
  const int skipMode = script ? int(script->skipMode) : 0;
  const int autoMode = script ? int(script->autoMode) : 0;
  const bool pageWaiting = script && script->pageWaiting;
  MessageWindow* window = script ? script->display.messageWindow : nullptr;
  const GameData* game = RunningGame();
  const ShownScreen noScreen;
  const ShownScreen& shown = game ? game->shownScreen : noScreen;
  const std::string shownText = Cp932ToUtf8(shown.text);
  auto wanted = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
  if (c == "page") {
    const int32_t page = script ? script->currentPage : 0;
    holds = page == number(first + 1);
    seen << "page " << page;
  } else if (c == "backlog") {
    holds = int(backLog.size()) == number(first + 1);
    seen << "backlog " << backLog.size();
  } else if (c == "text") {
    std::string want = Utf8ToCp932(first + 1 < w.size() ? w[first + 1] : "");
    holds = !backLog.empty() && backLog.back().text.find(want) != std::string::npos;
    seen << "text '" << (backLog.empty() ? "" : Cp932ToUtf8(backLog.back().text)) << "'";
  } else if (c == "skip") {
    holds = skipMode == number(first + 1);
    seen << "skip " << skipMode;
  } else if (c == "auto") {
    holds = autoMode == number(first + 1);
    seen << "auto " << autoMode;
  } else if (c == "read") {
    const GameData* game = RunningGame();
    holds = game && game->pageRead.IsRead(number(first + 1));
    seen << "page " << number(first + 1) << " unread";
  } else if (c == "waiting") {
    holds = pageWaiting;
    seen << (pageWaiting ? "waiting" : "not waiting");
  } else if (c == "button") {
    int i = number(first + 1);
    bool shown = window && i >= 0 && i < kMessageWindowButtons && window->buttons[size_t(i)]->IsShown();
    holds = (first + 2 < w.size() && w[first + 2] == "shown") == shown;
    seen << "button " << i << (shown ? " shown" : " hidden");
  } else if (c == "window") {
    bool shown = window && window->IsShown();
    holds = (first + 1 < w.size() && w[first + 1] == "shown") == shown;
    seen << "window " << (shown ? "shown" : "hidden");
  } else if (c == "colour") {
    const uint32_t want = first + 3 < w.size() ? uint32_t(std::strtoul(w[first + 3].c_str(), nullptr, 16)) : 0;
    const uint32_t shown = Pixel(number(first + 1), number(first + 2));
    holds = NearColour(shown, want);
    seen << "colour " << std::hex << shown;
  } else if (c == "bright" || c == "dark") {
    bool bright = Bright(number(first + 1), number(first + 2), number(first + 3), number(first + 4));
    holds = (c == "bright") == bright;
    seen << (bright ? "bright pixels" : "no bright pixels");
  } else if (c == "speed") {
    const GameData* game = RunningGame();
    const int32_t index = game ? game->speeds.MessageSpeedIndex() : -1;
    holds = index == number(first + 1);
    seen << "message speed " << index;
  } else if (c == "screen") {
    holds = ScreenName(shown.kind) == wanted(first + 1);
    seen << "screen " << ScreenName(shown.kind);
  } else if (c == "notice" || c == "question") {
    const ModalScreenKind kind = c == "notice" ? ModalScreenKind::Notice : ModalScreenKind::YesNo;
    holds = shown.kind == kind && shownText.find(wanted(first + 1)) != std::string::npos;
    seen << "screen " << ScreenName(shown.kind) << " '" << shownText << "'";
  } else if (c == "cg") {
    holds = shown.kind == ModalScreenKind::LayeredCg && shownText == wanted(first + 1);
    seen << "screen " << ScreenName(shown.kind) << " '" << shownText << "'";
  } else if (c == "replaying") {
    const int32_t replaying = script ? script->replayMode : 0;
    holds = (replaying != 0) == (number(first + 1) != 0);
    seen << "replaying " << replaying;
  } else if (c == "label") {
    const MenuEntry* item = RunningMenu() ? RunningMenu()->Find(uint32_t(number(first + 1))) : nullptr;
    const std::string label = item ? Cp932ToUtf8(item->label) : std::string();
    holds = item && label.find(wanted(first + 2)) != std::string::npos;
    seen << "label '" << label << "'";
  } else if (c == "enabled" || c == "greyed") {
    const MenuEntry* item = RunningMenu() ? RunningMenu()->Find(uint32_t(number(first + 1))) : nullptr;
    holds = item && item->enabled == (c == "enabled");
    seen << "menu " << number(first + 1) << (!item ? " has no item" : item->enabled ? " enabled" : " greyed");
  } else if (c == "pumps") {
    holds = pumps_ - mark_ == number(first + 1);
    seen << "pumps " << pumps_ - mark_;
  } else if (c == "answered") {
    const int want = wanted(first + 1) == "yes" ? 1 : wanted(first + 1) == "no" ? 0 : -1;
    holds = shown.lastAnswer == want;
    seen << "answered " << shown.lastAnswer;
  } else if (c == "title") {
    const bool ready = shown.takesClicks;
    holds = shown.kind == ModalScreenKind::Title && (wanted(first + 1) == "ready") == ready;
    seen << "screen " << ScreenName(shown.kind) << (ready ? " ready" : " fading");
  } else if (c == "fade") {
    holds = lastFade_ == number(first + 1);
    seen << "fade " << lastFade_;
  } else if (c == "rolls") {
    holds = rolls_ == number(first + 1);
    seen << "rolls " << rolls_;
  } else if (c == "manual" || c == "staffroll") {
    const ModalScreenKind kind = c == "manual" ? ModalScreenKind::Manual : ModalScreenKind::StaffRoll;
    holds = shown.kind == kind && shown.number == number(first + 1);
    seen << "screen " << ScreenName(shown.kind) << " " << shown.number;
  } else if (std::string sound; SoundCondition(w, first, &holds, &sound)) {
    seen << sound;
  } else {
    seen << "unknown condition '" << c << "'";
  }
  *why = seen.str();
  return holds;
}

bool Runner::Do(const Step& step, InputScript& script) {
  const auto& w = step.words;
  const std::string& verb = w[0];
  auto number = [&](size_t i) { return i < w.size() ? std::atoi(w[i].c_str()) : 0; };
  if (verb == "wait") {
    if (++waited_ < number(1)) return false;
    waited_ = 0;
    return true;
  }
  if (verb == "start") {
    // Clicks through the opening screens and the title's start button until the story runs, or
    // until the title asks whether to skip the prologue.
    const GameData* game = RunningGame();
    const ModalScreenKind shown = game ? game->shownScreen.kind : ModalScreenKind::None;
    const GuiScript* running = RunningScript();
    if ((running && running->display.messageWindow) || (startClicked_ && shown == ModalScreenKind::YesNo)) {
      waited_ = 0;
      startClicked_ = false;
      return true;
    }
    // Also when the title stays (a dialog over it takes the clicks).
    if (++waited_ >= 3000) {
      waited_ = 0;
      startClicked_ = false;
      Fail(step, "the story did not start");
      return true;
    }
    if (shown == ModalScreenKind::BrandLogo) {
      script.ClickAt(400, 300, 0);
    } else if (shown == ModalScreenKind::Title && game->shownScreen.takesClicks && !startClicked_) {
      // Once: the title fades out after it, and a later click would reach the story.
      script.ClickAt(kStartButtonX, kStartButtonY, 0);
      startClicked_ = true;
    }
    return false;
  }
  if (verb == "click") {
    int button = w.size() > 3 && w[3] == "right" ? 1 : 0;
    script.ClickAt(number(1), number(2), button);
    return true;
  }
  if (verb == "move") {
    script.MoveTo(number(1), number(2));
    return true;
  }
  if (verb == "key" || verb == "keydown" || verb == "keyup") {
    int code = w.size() > 1 ? KeyCode(w[1]) : -1;
    if (code < 0) {
      Fail(step, "unknown key");
      return true;
    }
    if (verb == "keyup") {
      script.KeyUp(code);
    } else {
      script.KeyDown(code);
      if (verb == "key") script.NextPump().KeyUp(code);
    }
    return true;
  }
  if (verb == "menu") {
    // A click on the item: a greyed one does nothing. An id without an item (Ctrl+Z's step back,
    // the flag dialog) is sent as its key or caller sends it.
    const uint32_t id = uint32_t(number(1));
    const MenuEntry* item = RunningMenu() ? RunningMenu()->Find(id) : nullptr;
    if (item && !item->enabled) {
      std::cout << options_.casePath.filename().string() << ":" << step.line << ": menu " << id
                << " is greyed: nothing happens\n";
      return true;
    }
    GameWindow::Get().Messages().PostMessage(WM_COMMAND, uintptr_t(id), 0);
    return true;
  }
  if (verb == "mark") {
    mark_ = pumps_;
    return true;
  }
  if (verb == "control" || verb == "dclick") {
    Rect r;
    if (!WindowProbe::DialogControlRect(number(1), &r, w.size() > 2 ? number(2) : -1)) {
      Fail(step, "no dialog control " + (w.size() > 1 ? w[1] : std::string()));
      return true;
    }
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    script.ClickAt(x, y);
    if (verb == "dclick") script.NextPump().ClickAt(x, y);
    return true;
  }
  if (verb == "type") {
    script.Type(w.size() > 1 ? w[1] : "");
    return true;
  }
  if (verb == "close") {
    script.Close();
    return true;
  }
  if (verb == "relaunch") {
    Relaunch(script);
    return true;
  }
  if (verb == "signal") {
    Signal(step);
    return true;
  }
  if (verb == "kill") {
    // Every change to the files after the next N is refused, as a kill at that moment leaves them.
    LimitFileChanges(number(1));
    return true;
  }
  if (verb == "cut") {
    // A file the program wrote, cut short in place as a damaged disk or copy leaves it.
    std::error_code ec;
    fs::resize_file(program_.parent_path() / (w.size() > 1 ? w[1] : ""), std::uintmax_t(std::max(0, number(2))), ec);
    if (ec) Fail(step, "cannot cut " + (w.size() > 1 ? w[1] : std::string()) + ": " + ec.message());
    return true;
  }
  if (verb == "full") {
    // The disk is full from now on: every later write of file data fails with ENOSPC.
    FailFileWrites(ENOSPC);
    return true;
  }
  if (verb == "shot") {
    FrameImage image(800, 600);
    fs::path path = options_.out / ((w.size() > 1 ? w[1] : "shot") + ".png");
    if (!WindowProbe::ReadClient(&image) || !WritePng(path, image)) Fail(step, "cannot write " + path.string());
    return true;
  }
  if (verb == "expect" || verb == "until") {
    std::string why;
    if (Condition(step, 1, &why)) {
      waited_ = 0;
      return true;
    }
    int limit = 3000;
    for (size_t i = 1; i + 1 < w.size(); ++i)
      if (w[i] == "max") limit = std::atoi(w[i + 1].c_str());
    if (verb == "until" && ++waited_ < limit) return false;
    waited_ = 0;
    Fail(step, "condition does not hold: " + why);
    return true;
  }
  Fail(step, "unknown step '" + verb + "'");
  return true;
}

void Runner::OnPump(InputScript& script) {
  ++pumps_;
  AdvanceOfflineSound();
  const GameData* game = RunningGame();
  const bool rolling = game && game->shownScreen.kind == ModalScreenKind::StaffRoll;
  if (rolling && !rolling_) ++rolls_;
  rolling_ = rolling;
  if (game && game->shownScreen.kind == ModalScreenKind::Title && !game->shownScreen.takesClicks) {
    ++fading_;
  } else if (fading_ > 0) {
    lastFade_ = std::exchange(fading_, 0);
  }
  if (!script.Empty()) return;  // the events of earlier steps go first
  if (relaunching_) {
    // The program is ending; the next steps are for the next launch. One that does not end fails.
    if (++waited_ > 3000) {
      Fail(steps_[next_ - 1], "the program did not end for the relaunch");
      relaunching_ = false;
    }
    return;
  }
  if (failed_ || next_ >= steps_.size()) {
    // Done or failed: the program must end by itself soon, else it is stopped with F12.
    if (!quitting_ && (failed_ || ++waited_ > 3000)) {
      if (!failed_) Fail(steps_.empty() ? Step{} : steps_.back(), "the program did not end after the last step");
      quitting_ = true;
      waited_ = 0;
      script.KeyDown(0x58);
    } else if (quitting_ && ++waited_ == 3000) {
      // F12 did not end it either: a quit signal, which ends the game in order from any pump.
      std::cout << "F12 did not end the program; SIGTERM\n";
      std::raise(SIGTERM);
    } else if (quitting_ && waited_ > 6000) {
      std::cout << "the program does not end\n";
      std::_Exit(1);
    }
    return;
  }
  while (next_ < steps_.size() && script.Empty()) {
    if (!Do(steps_[next_], script)) break;
    ++next_;
    if (failed_) return;
  }
  // A dialog stays open while steps remain; without events it would close.
  if (script.Empty() && next_ < steps_.size() && GameWindow::Get().Modal().InModalLoop()) script.Idle(1);
}

// Goes through all the checks even after one has failed, so a single run reports every mismatch.
// The answer also covers failures from the steps before.
bool Runner::AfterRun(int exitCode) {
  for (const Step& s : checks_) {
    const auto& w = s.words;
    if (w[0] == "exit" && w.size() == 2) {
      if (exitCode != std::atoi(w[1].c_str())) Fail(s, "exit code " + std::to_string(exitCode));
    } else if (w[0] == "boxes" && w.size() == 3) {
      const int want = std::atoi(w[2].c_str());
      const int shown = int(std::count_if(boxes_.begin(), boxes_.end(),
                                          [&](const std::string& b) { return b.find(w[1]) != std::string::npos; }));
      if (shown != want) Fail(s, std::to_string(shown) + " boxes with '" + w[1] + "'");
    } else if (w[0] == "lacks" && w.size() == 3) {
      // A file that cannot be opened reads as empty text, and so lacks the word.
      std::ifstream f(program_.parent_path() / w[1]);
      std::stringstream text;
      text << f.rdbuf();
      if (text.str().find(w[2]) != std::string::npos) Fail(s, w[1] + " holds '" + w[2] + "'");
    } else if (w[0] == "box" && w.size() >= 2) {
      std::string want = w[1];
      bool found = false;
      for (const std::string& b : boxes_) found = found || b.find(want) != std::string::npos;
      if (!found) Fail(s, "no box with '" + want + "'");
    } else if (w[0] == "nobox") {
      if (!boxes_.empty()) Fail(s, "a box was shown: " + boxes_.front());
    } else if (w[0] == "debug" && w.size() >= 2) {
      bool found = false;
      for (const std::string& l : debugLines_) found = found || l.find(w[1]) != std::string::npos;
      if (!found) Fail(s, "no debug line with '" + w[1] + "'");
    } else if (w[0] == "file" && w.size() >= 2) {
      std::ifstream f(program_.parent_path() / w[1]);
      std::stringstream text;
      text << f.rdbuf();
      // Reading through rdbuf leaves the state of f alone, so this is true only if the file could
      // not be opened; an empty file still counts as present.
      if (!f)
        Fail(s, "no file " + w[1]);
      else if (w.size() >= 3 && text.str().find(Utf8ToCp932(w[2])) == std::string::npos)
        Fail(s, w[1] + " lacks '" + w[2] + "'");
    } else {
      Fail(s, "unknown check");
    }
  }
  return !failed_;
}

// One start of the program: by its full path, or from the start folder by a relative one.
int Runner::Launch() {
  std::string argv0 = program_.string();
  if (!startFolder_.empty()) {
    fs::current_path(startFolder_);
    argv0 = fs::relative(program_, startFolder_).string();
  }
  std::vector<const char*> argv{argv0.c_str()};
  for (const std::string& word : switches_) argv.push_back(word.c_str());
  return WinMain(int(argv.size()), argv.data());
}

int Runner::Run() {
  if (!Load()) return 2;
  fs::create_directories(options_.out);
  if (!Prepare()) return 2;

  UseVirtualClock(true, 1000);
  UseOfflineSound();
  InputScript script;
  script.SetPumpHandler([this](InputScript& s) { OnPump(s); });
  GameWindow::Get().Messages().SetInputScript(&script);
  SetMessageBoxHook([this](std::string_view text, std::string_view caption, unsigned flags) {
    std::string line = Cp932ToUtf8(caption) + ": " + Cp932ToUtf8(text);
    // Past the window's drawing (its renderer gone), a box falls back to the system's own.
    if (!GameWindow::Get().Screen().Exists() || !GameWindow::Get().Screen().HasRenderer())
      line = "(outside the window) " + line;
    std::cout << "box " << line << "\n";
    boxes_.push_back(line);
    if ((flags & MB_TYPEMASK) == MB_YESNO) return answer_ == "no" ? int(IDNO) : int(IDYES);
    return int(IDOK);
  });
  SetDebugSink([this](std::string_view cp932) {
    std::string line = Cp932ToUtf8(cp932);
    std::cerr << line;
    debugLines_.push_back(line);
  });

  int exitCode = Launch();
  for (;;) {
    // A relaunch step the program did not live to see (it ended by itself) still relaunches it.
    if (!relaunching_ && next_ < steps_.size() && steps_[next_].words[0] == "relaunch") {
      relaunching_ = true;
      ++next_;
    }
    if (!relaunching_ || failed_) break;
    std::cout << "exit " << exitCode << " after " << pumps_ << " pumps; relaunch\n";
    relaunching_ = false;
    waited_ = 0;
    LimitFileChanges(-1);
    FailFileWrites(0);
    exitCode = Launch();
  }
  LimitFileChanges(-1);
  FailFileWrites(0);

  SetDebugSink(nullptr);
  SetMessageBoxHook(nullptr);
  GameWindow::Get().Messages().SetInputScript(nullptr);
  std::cout << "exit " << exitCode << " after " << pumps_ << " pumps\n";
  if (next_ < steps_.size() && !failed_) Fail(steps_[next_], "the program ended before this step");
  return AfterRun(exitCode) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc)
      options.data = argv[++i];
    else if (a == "--iv" && i + 1 < argc)
      options.iv = argv[++i];
    else if (a == "--config" && i + 1 < argc)
      options.config = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      options.out = argv[++i];
    else
      options.casePath = a;
  }
  // The iv and config paths are not demanded here, because only a case with its own scenario needs
  // them.
  if (options.data.empty() || options.out.empty() || options.casePath.empty()) {
    std::fprintf(stderr, "usage: e2e_runner --data DATADIR --iv IVTXT --config CONFIGXML --out OUTDIR CASE.e2e\n");
    return 2;
  }
  // Launch may change the current folder, and shots and checks still use this path afterwards.
  options.out = fs::absolute(options.out);
  return Runner(options).Run();
}
