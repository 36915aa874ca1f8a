#include "history_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace vantrel::calculator {

namespace {

// The first line of a history file, as libedit writes it, so that either reads the other's.
constexpr std::string_view kCookie = "_HiStOrY_V2_";

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// A line in libedit's encoding, strvis(3): a backslash doubled, a blank or control byte
// as three octal digits. Nothing else needs it, and libedit reads the result back.
std::string Encode(std::string_view line) {
  std::string text;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      text += "\\\\";
    } else if (byte <= ' ' || byte == 0x7f) {
      char code[5];
      std::snprintf(code, sizeof code, "\\%03o", byte);
      text += code;
    } else {
      text += c;
    }
  }
  return text;
}

// The byte that a C-style escape, "\n" and the like, stands for; c itself for others.
char CStyleEscape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'b': return '\b';
    case 'a': return '\a';
    case 'v': return '\v';
    case 'f': return '\f';
    case 's': return ' ';
    case 'E': return '\033';
    default: return c;
  }
}

// A line as strvis(3) writes it, in any of its forms: "\\", octal "\040", "\^A" and
// "\^?" for control bytes, "\M-a" and "\M^A" for bytes with the high bit, C-style "\n".
std::string Decode(std::string_view line) {
  std::string text;
  std::size_t at = 0;
  while (at < line.size()) {
    char c = line[at++];
    if (c != '\\' || at == line.size()) {
      text += c;
      continue;
    }
    c = line[at++];
    if (IsOctal(c)) {
      int value = c - '0';
      for (int digits = 1; digits < 3 && at < line.size() && IsOctal(line[at]); ++digits) {
        value = value * 8 + (line[at++] - '0');
      }
      text += static_cast<char>(value);
      continue;
    }
    int high_bit = 0;
    if (c == 'M' && at + 1 < line.size() && (line[at] == '-' || line[at] == '^')) {
      high_bit = 0x80;
      c = line[at++];
      if (c == '-') {
        text += static_cast<char>(line[at++] | high_bit);
        continue;
      }
    }
    if (c == '^' && at < line.size()) {
      const char key = line[at++];
      text += static_cast<char>((key == '?' ? 0x7f : (key & 0x1f)) | high_bit);
      continue;
    }
    text += CStyleEscape(c);
  }
  return text;
}

// Up to count bytes of fd from offset into text; false, with errno, when reading fails.
bool ReadAt(int fd, off_t offset, std::size_t count, std::string& text) {
  text.resize(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        pread(fd, text.data() + done, count - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  text.resize(done);
  return true;
}

// 0 once all of text is written to fd, else the errno of the failure.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The lines of text after its first line (the first line of the file, or the line that
// the cap cut), decoded; empty lines are passed over.
std::vector<std::string> DecodeLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = text.find('\n');
  while (start != std::string_view::npos && start + 1 < text.size()) {
    const std::size_t end = text.find('\n', start + 1);
    std::string line = Decode(text.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
    // libedit holds C strings: a line with a NUL byte would come back cut.
    if (!line.empty() && line.find('\0') == std::string::npos) lines.push_back(std::move(line));
    start = end;
  }
  return lines;
}

// VANTREL_HISTORY=/dev/null asks for no history, as an empty value does.
bool IsNullDevice(const struct stat& file) {
  struct stat null {};
  return S_ISCHR(file.st_mode) && stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         null.st_rdev == file.st_rdev;
}

const char* KindOf(const struct stat& file) {
  return S_ISLNK(file.st_mode) ? "it is a symbolic link" : "it is not a regular file";
}

// The file's text: the first line, then the newest lines that fit in kMaxBytes, oldest
// first.
std::string HistoryText(const std::vector<std::string>& lines) {
  std::vector<std::string> newest;  // encoded, newest first
  std::size_t size = kCookie.size() + 1;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::string encoded = Encode(*line) + '\n';
    if (size + encoded.size() > HistoryFile::kMaxBytes) break;
    size += encoded.size();
    newest.push_back(std::move(encoded));
  }
  std::string text;
  text.reserve(size);
  text.append(kCookie).append("\n");
  for (auto line = newest.rbegin(); line != newest.rend(); ++line) text += *line;
  return text;
}

// Gives the new file at fd the owner and permissions of the file it replaces, so that
// under sudo a user's file stays the user's; 0, or the errno that keeps it from
// replacing a file of another owner.
int TakeOver(int fd, const struct stat& existing) {
  struct stat created {};
  if (fstat(fd, &created) != 0) return errno;
  if ((created.st_uid != existing.st_uid || created.st_gid != existing.st_gid) &&
      fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    return errno;
  }
  return fchmod(fd, existing.st_mode & 0777) == 0 ? 0 : errno;
}

// The temporary copies a save writes are named as mkostemp names them: the history's name,
// a dot and six letters or digits.
constexpr std::string_view kTemporaryLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporarySuffix = 6;

bool IsTemporaryOf(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 1 + kTemporarySuffix || !name.starts_with(base) ||
      name[base.size()] != '.') {
    return false;
  }
  const std::string_view suffix = name.substr(base.size() + 1);
  return suffix.find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

// The folder of path and the name in it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Calls found(folder, name, status) for each temporary copy of path that a save of an
// earlier run, ended between writing and renaming it, left: in path's folder, of its
// name's form, a regular file of this user last written before since (so never a copy
// that a run going on now is writing).
template <typename Found>
void ForEachStaleTemporary(const std::string& path, const struct timespec& since, Found found) {
  const auto [folder, base] = SplitPath(path);
  DIR* directory = opendir(folder.c_str());
  if (!directory) return;
  const int fd = dirfd(directory);
  while (const dirent* entry = readdir(directory)) {
    if (!IsTemporaryOf(entry->d_name, base)) continue;
    struct stat file {};
    if (fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode) &&
        file.st_uid == geteuid() && Before(file.st_mtim, since)) {
      found(fd, entry->d_name, file);
    }
  }
  closedir(directory);
}

void RemoveStaleTemporaries(const std::string& path, const struct timespec& since) {
  ForEachStaleTemporary(path, since, [](int folder, const char* name, const struct stat&) {
    unlinkat(folder, name, 0);
  });
}

// The lines of the newest stale temporary copy of path, when it is newer than the
// history (modified) and looks whole (the first line, every line ended, within the cap): what
// the save that ended before renaming it would have left, the lines of the history and
// the ones it added. Nothing otherwise.
using Lines = std::vector<std::string>;

std::optional<Lines> UnsavedCopy(const std::string& path, const struct timespec& since,
                                 const struct timespec& modified) {
  std::optional<Lines> lines;
  struct timespec newest = modified;
  ForEachStaleTemporary(path, since, [&](int folder, const char* name, const struct stat& file) {
    if (!Before(newest, file.st_mtim)) return;
    const auto size = static_cast<std::size_t>(file.st_size);
    const Descriptor copy(
        openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    std::string text;
    if (copy.get() < 0 || fstat(copy.get(), &opened) != 0 || opened.st_ino != file.st_ino ||
        opened.st_dev != file.st_dev || size > HistoryFile::kMaxBytes ||
        !ReadAt(copy.get(), 0, size, text) || !text.starts_with(std::string(kCookie) + '\n') ||
        !text.ends_with('\n')) {
      return;
    }
    newest = file.st_mtim;
    lines = DecodeLines(text);
  });
  return lines;
}

// A file of mode 0600 in the folder of path that has no name (O_TMPFILE), so that
// nothing is left of it when the save ends before it is linked; -1 where the file
// system makes none.
int OpenUnnamed(const std::string& path) {
#ifdef O_TMPFILE
  return open(SplitPath(path).first.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
  (void)path;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

// Gives the unnamed file at fd a name beside path, of the temporaries' form, in
// temporary; 0, or the errno of the failure.
int LinkUnnamed(int fd, const std::string& path, std::string& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTemporarySuffix] = {};
    if (getrandom(random, sizeof random, 0) < 0) return errno;
    temporary = path + '.';
    for (const unsigned char byte : random) {
      temporary += kTemporaryLetters[byte % kTemporaryLetters.size()];
    }
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

HistoryFile::HistoryFile(std::string path, std::ostream& notes)
    : path_(std::move(path)), notes_(notes), kept_(!path_.empty()) {
  clock_gettime(CLOCK_REALTIME, &started_);
}

std::vector<std::string> HistoryFile::Load() {
  if (!kept_) return {};
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; fstat then refuses it.
  const Descriptor file(
      open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    // The first run (Save creates the file), or one whose first save ended too soon.
    if (errno == ENOENT) return UnsavedCopy(path_, started_, {}).value_or(Lines{});
    Refuse(errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    return {};
  }
  struct stat status {};
  if (fstat(file.get(), &status) != 0) {
    Refuse(std::strerror(errno));
    return {};
  }
  if (!S_ISREG(status.st_mode)) {
    if (IsNullDevice(status)) {
      kept_ = false;
    } else {
      Refuse(KindOf(status));
    }
    return {};
  }
  if (status.st_size == 0) return UnsavedCopy(path_, started_, status.st_mtim).value_or(Lines{});

  std::string head;
  if (!ReadAt(file.get(), 0, kCookie.size() + 1, head)) {
    Refuse(std::strerror(errno));
    return {};
  }
  if (!head.starts_with(kCookie) || (head.size() > kCookie.size() && head.back() != '\n')) {
    Refuse("it is not a history file");
    return {};
  }
  // Past the cap only the newest part is read, from the byte before it, so that the
  // line it starts in, complete or not, is dropped.
  const auto size = static_cast<std::size_t>(status.st_size);
  const bool capped = size > kMaxBytes;
  const std::size_t offset = capped ? size - kMaxBytes - 1 : 0;
  std::string text;
  if (!ReadAt(file.get(), static_cast<off_t>(offset), size - offset, text)) {
    Refuse(std::strerror(errno));
    return {};
  }
  if (capped) {
    notes_ << "vantrel: the history in " << path_ << " is larger than " << (kMaxBytes >> 20)
           << " MiB: its older lines are dropped\n";
  }
  Lines lines = DecodeLines(text);
  // A copy that its save left cut short at a line's end still looks whole, but holds fewer
  // lines than the history it was made from: only one with at least as many is taken.
  if (auto copy = UnsavedCopy(path_, started_, status.st_mtim);
      copy && copy->size() >= lines.size()) {
    return *std::move(copy);
  }
  return lines;
}

void HistoryFile::Save(const std::vector<std::string>& lines) {
  if (!kept_) return;
  if (!swept_) {
    RemoveStaleTemporaries(path_, started_);
    swept_ = true;
  }
  // Unnamed until it is complete where the file system allows; else mkostemp creates the
  // file anew (O_EXCL, so never through a link) with mode 0600.
  std::string temporary;
  int fd = links_unnamed_ ? OpenUnnamed(path_) : -1;
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    temporary = path_ + ".XXXXXX";
    fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
      SaveFailed(errno);
      return;
    }
  }
  int error = WriteAll(fd, HistoryText(lines));
  // rename replaces the name itself, never what a link there points to; still only a
  // regular file is replaced.
  struct stat existing {};
  if (error == 0 && lstat(path_.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      close(fd);
      if (!unnamed) unlink(temporary.c_str());
      Refuse(KindOf(existing));
      return;
    }
    error = TakeOver(fd, existing);
  } else if (error == 0 && errno != ENOENT) {
    error = errno;
  }
  if (error == 0 && unnamed && LinkUnnamed(fd, path_, temporary) != 0) {
    // No name to be had for it (no /proc): this save and the next ones name theirs at once.
    close(fd);
    links_unnamed_ = false;
    Save(lines);
    return;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path_.c_str()) != 0) error = errno;
  if (error != 0) {
    if (!temporary.empty()) unlink(temporary.c_str());
    SaveFailed(error);
  }
}

void HistoryFile::Refuse(const std::string& reason) {
  notes_ << "vantrel: history not kept in " << path_ << ": " << reason << '\n';
  kept_ = false;
}

void HistoryFile::SaveFailed(int error) {
  if (save_failed_) return;  // one note is enough; later lines still try
  notes_ << "vantrel: cannot save the history in " << path_ << ": " << std::strerror(error) << '\n';
  save_failed_ = true;
}

}  // namespace vantrel::calculator
