// The files the game keeps from one launch to the next (save00.dat, the settings file): whether the
// last write of each reached the disk, and the box that tells the player when one did not.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class KeptFiles {
 public:
  // Writes the file with write, which answers 0 when it is written, else the cause (an errno
  // value). A failure is told once a launch for each file: a box says what is lost and why, and its
  // Retry writes again (its Cancel gives up). After a quit by signal no box shows, only the debug
  // line. Answers whether the file was written.
  bool Write(std::string_view name, std::string_view lost, const std::function<int()>& write);
  // The file is not written, on purpose, and the player has been told otherwise.
  void NoteHeldBack(std::string_view name);
  // Whether the last write of every file reached the disk.
  bool AllWritten() const;

 private:
  struct Kept {
    std::string name;
    bool written = true;
    bool told = false;
  };
  Kept& Find(std::string_view name);
  std::vector<Kept> files_;
};

// The box's text for a file that could not be written: the file, the cause and what is lost.
std::string NotWrittenText(std::string_view name, std::string_view lost, int error);
