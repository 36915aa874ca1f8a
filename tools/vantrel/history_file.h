// The prompt's history file, read and written so that no path can turn it against its
// user: never through a symbolic link, only a regular file, never a wait on a FIFO or an
// endless read of a device, a new file of mode 0600 written beside the old one (unnamed
// until complete where the file system allows) and renamed into place. What cannot be done is said
// in one line, and the prompt works on.
#pragma once

#include <time.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace vantrel::calculator {

class HistoryFile {
 public:
  // The most of the file that is read, and written: older lines beyond it are dropped.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  // path empty or the null device: no history. Notes of what fails go to notes.
  HistoryFile(std::string path, std::ostream& notes);

  // The lines of the file, oldest first; none when there is no file yet. Where a save of
  // an earlier run wrote its copy in full but ended before renaming it, and the copy is
  // newer than the file, the copy's lines, so that the run's last line is not lost. A path that
  // names no history of ours (a link, a device, another kind of file) or cannot be read
  // gives a note, and nothing is saved there for the rest of the run.
  std::vector<std::string> Load();

  // Replaces the file with lines, oldest first (the newest that fit in kMaxBytes). The
  // first failure of the run gives a note. The first save of the run also removes the
  // temporary copies that saves of earlier runs, ended before renaming theirs, left.
  void Save(const std::vector<std::string>& lines);

 private:
  // Says why the history is not kept at path, and keeps it no more.
  void Refuse(const std::string& reason);
  void SaveFailed(int error);

  std::string path_;
  std::ostream& notes_;
  bool kept_;
  bool save_failed_ = false;
  bool links_unnamed_ = true;   // a save's copy can be made unnamed and linked later
  bool swept_ = false;          // the earlier runs' temporary copies removed
  struct timespec started_ {};  // when the run began
};

}  // namespace vantrel::calculator
