#include "line_input.h"

#include <unistd.h>

#include <iostream>

#if VANTREL_LINE_EDITING
#include <histedit.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

struct LineInput::Terminal {
  EditLine* editor = nullptr;
  History* lines = nullptr;  // the history
  HistEvent event{};
  std::string history_path = HistoryPath();
  std::string prompt;

  Terminal() {
    // libedit edits multibyte characters by the locale's character type only.
    std::setlocale(LC_CTYPE, "");
    lines = history_init();
    history(lines, &event, H_SETSIZE, kHistorySize);
    history(lines, &event, H_SETUNIQUE, 1);
    if (!history_path.empty()) history(lines, &event, H_LOAD, history_path.c_str());

    editor = el_init("vantrel", stdin, stdout, stderr);
    el_set(editor, EL_CLIENTDATA, this);
    el_set(editor, EL_PROMPT, &Terminal::PromptOf);
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_HIST, history, lines);
    el_set(editor, EL_SIGNAL, 1);  // the terminal is restored when a signal ends us
    el_source(editor, nullptr);    // the user's ~/.editrc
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
    int count = 0;
    const char* line = el_gets(editor, &count);
    if (!line || count <= 0) {
      std::fputs("\n", stdout);  // leave the shell's prompt on a line of its own
      return std::nullopt;
    }
    std::string text(line, static_cast<std::size_t>(count));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.find_first_not_of(' ') != std::string::npos) {
      history(lines, &event, H_ENTER, text.c_str());
      // Saved at once, so that a session ended by a signal keeps its lines.
      if (!history_path.empty()) history(lines, &event, H_SAVE, history_path.c_str());
    }
    return text;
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
