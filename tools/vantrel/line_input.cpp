#include "line_input.h"

#include <unistd.h>

#include <iostream>

#if VANTREL_LINE_EDITING
#include <histedit.h>
#include <signal.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "history_file.h"
#endif

namespace vantrel::calculator {

namespace {

// A line of standard input without its line ending, or nothing at the end of the input.
std::optional<std::string> ReadPlainLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();  // a file written on Windows
  return line;
}

}  // namespace

#if VANTREL_LINE_EDITING

const char* const LineInput::kEditing = "libedit";

namespace {

constexpr int kHistorySize = 1000;

// $VANTREL_HISTORY names the history file (empty: keep none); else ~/.vantrel_history.
std::string HistoryPath() {
  if (const char* path = std::getenv("VANTREL_HISTORY")) return path;
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) + "/.vantrel_history" : std::string();
}

// The NUL key (Ctrl-@, Ctrl-Space) does nothing. At a terminal libedit's own binding of
// it inserts the next key literally: Enter would not end the line, nor Ctrl-D the run.
unsigned char PassOver(EditLine*, int) { return CC_NORM; }

volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) { interrupted = 1; }

// Catches SIGINT while a line is typed, so that Ctrl-C abandons the line instead of
// ending the run; between lines SIGINT keeps the effect it had. libedit's own handler
// restores the terminal and passes the signal on to this one, which does not restart the
// terminal read: the read fails and ends el_gets. A run started with SIGINT ignored
// keeps ignoring it.
class InterruptCatcher {
 public:
  InterruptCatcher() {
    sigaction(SIGINT, nullptr, &previous_);
    if (previous_.sa_handler == SIG_IGN) return;
    struct sigaction catching {};
    catching.sa_handler = NoteInterrupt;
    sigemptyset(&catching.sa_mask);
    sigaction(SIGINT, &catching, nullptr);
  }
  ~InterruptCatcher() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

 private:
  struct sigaction previous_ {};
};

}  // namespace

struct LineInput::Terminal {
  EditLine* editor = nullptr;
  History* lines = nullptr;  // the history
  HistEvent event{};
  HistoryFile history_file{HistoryPath(), std::cerr};
  std::string prompt;

  Terminal() {
    // libedit edits multibyte characters by the locale's character type only.
    std::setlocale(LC_CTYPE, "");
    lines = history_init();
    history(lines, &event, H_SETSIZE, kHistorySize);
    history(lines, &event, H_SETUNIQUE, 1);
    for (const std::string& line : history_file.Load()) {
      history(lines, &event, H_ENTER, line.c_str());
    }

    editor = el_init("vantrel", stdin, stdout, stderr);
    el_set(editor, EL_CLIENTDATA, this);
    el_set(editor, EL_PROMPT, &Terminal::PromptOf);
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_HIST, history, lines);
    el_set(editor, EL_SIGNAL, 1);    // the terminal is restored when a signal ends us
    el_set(editor, EL_SAFEREAD, 0);  // an interrupted read ends el_gets, not retried
    // Wide strings, which libedit keeps as they are (it would copy narrow ones for good).
    el_wset(editor, EL_ADDFN, L"vantrel-pass-over", L"Pass over the key", &PassOver);
    el_wset(editor, EL_BIND, L"^@", L"vantrel-pass-over", nullptr);
    el_source(editor, nullptr);  // the user's ~/.editrc
  }

  ~Terminal() {
    el_end(editor);
    history_end(lines);
  }

  static char* PromptOf(EditLine* editor) {
    Terminal* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return self->prompt.data();
  }

  std::optional<std::string> Next(const std::string& next_prompt) {
    prompt = next_prompt;
    const char* line = nullptr;
    int count = 0;
    while (true) {
      interrupted = 0;
      {
        const InterruptCatcher catcher;
        line = el_gets(editor, &count);
      }
      if (!interrupted) break;
      ShowAbandoned();
    }
    if (!line || count <= 0) {
      std::fputs("\n", stdout);  // leave the shell's prompt on a line of its own
      return std::nullopt;
    }
    // The NUL key is passed over, and libedit drops one after Ctrl-V, so the line holds
    // none (piped lines may).
    std::string text(line, static_cast<std::size_t>(count));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.find_first_not_of(' ') != std::string::npos) {
      history(lines, &event, H_ENTER, text.c_str());
      // Saved at once, so that a session ended by a signal keeps its lines.
      history_file.Save(HistoryLines());
    }
    return text;
  }

  // The lines of the history, oldest first.
  std::vector<std::string> HistoryLines() {
    std::vector<std::string> kept;
    for (int found = history(lines, &event, H_LAST); found != -1;
         found = history(lines, &event, H_PREV)) {
      kept.emplace_back(event.str);
    }
    return kept;
  }

  // Marks the line that Ctrl-C abandoned, as a terminal echoes the key, and moves to a
  // new line for the next prompt. The rest of the line after the cursor is written again
  // to bring the cursor to its end.
  void ShowAbandoned() {
    const LineInfo* typed = el_line(editor);
    std::fwrite(typed->cursor, 1, static_cast<std::size_t>(typed->lastchar - typed->cursor),
                stdout);
    std::fputs("^C\n", stdout);
    std::fflush(stdout);
  }
};

#else  // without libedit: the prompt, then a plain line, without editing or history

const char* const LineInput::kEditing = "none (built without libedit)";

struct LineInput::Terminal {
  std::optional<std::string> Next(const std::string& prompt) {
    std::cout << prompt << std::flush;
    std::optional<std::string> line = ReadPlainLine();
    if (!line) std::cout << '\n';  // leave the shell's prompt on a line of its own
    return line;
  }
};

#endif

LineInput::LineInput() {
  if (isatty(STDIN_FILENO)) terminal_ = std::make_unique<Terminal>();
}

LineInput::~LineInput() = default;

std::optional<std::string> LineInput::Next(const std::string& prompt) {
  if (terminal_) return terminal_->Next(prompt);
  return ReadPlainLine();
}

}  // namespace vantrel::calculator
