// The manual page: groff formats it without a warning, and it describes every option and
// command that --help lists, the environment and every exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "support/calculator_process.h"
#include "value/operation.h"

namespace vantrel::testing {
namespace {

// Standard output and standard error of a shell command, and its exit status.
struct CommandOutput {
  std::string text;
  int status = -1;
};

CommandOutput RunShell(const std::string& command) {
  CommandOutput output;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.text.append(buffer, count);
  }
  output.status = pclose(pipe);
  return output;
}

// The page as plain text, with lines long enough that no term is broken.
std::string RenderedPage() {
  return RunShell("'" VANTREL_GROFF "' -man -Tascii -P-cbou -rLL=300n -rHY=0 '" VANTREL_MANUAL_PAGE
                  "'")
      .text;
}

// The first column of the lines of --help's section that starts with heading: the
// option or command that each line describes ("--set NAME=VALUE", ":deg, :rad").
std::vector<std::string> HelpEntries(const std::string& heading) {
  std::istringstream help(RunCalculator({"--help"}).out);
  std::vector<std::string> entries;
  std::string line;
  while (std::getline(help, line) && !line.starts_with(heading)) {
  }
  while (std::getline(help, line) && !line.empty()) {
    if (line.size() < 3 || line[2] == ' ') continue;  // a description's second line
    entries.push_back(line.substr(2, line.find("  ", 2) - 2));
  }
  return entries;
}

TEST(ManualPage, FormatsWithoutWarnings) {
  const CommandOutput groff =
      RunShell("'" VANTREL_GROFF "' -man -Tutf8 -wall -z '" VANTREL_MANUAL_PAGE "'");
  EXPECT_EQ(groff.text, "");
  EXPECT_EQ(groff.status, 0);
}

TEST(ManualPage, CarriesTheNameAndVersion) {
  const std::string page = RenderedPage();
  EXPECT_NE(page.find("vantrel - evaluate arithmetic expressions"), std::string::npos) << page;
  EXPECT_NE(page.find("vantrel " VANTREL_VERSION), std::string::npos);
}

TEST(ManualPage, DescribesEveryOptionAndCommandOfTheHelp) {
  const std::vector<std::string> options = HelpEntries("Options:");
  const std::vector<std::string> commands = HelpEntries("Commands, alone on a line");
  ASSERT_GE(options.size(), 8u);  // the parse found the sections
  ASSERT_GE(commands.size(), 6u);
  const std::string page = RenderedPage();
  for (const std::vector<std::string>* entries : {&options, &commands}) {
    for (const std::string& entry : *entries) {
      EXPECT_NE(page.find("\n       " + entry), std::string::npos) << entry;
    }
  }
}

TEST(ManualPage, DescribesTheOperatorsFromLoosestToTightestAndEveryFunction) {
  const std::string page = RenderedPage();
  std::size_t previous = page.find("EXPRESSIONS\n");
  ASSERT_NE(previous, std::string::npos);
  for (const char* start : {"\n       =      ", "\n       + -    ", "\n       * / % \\",
                            "\n       ^      ", "\n       -      ", "\n       functions"}) {
    const std::size_t at = page.find(start, previous);
    ASSERT_NE(at, std::string::npos) << start;
    previous = at;
  }
  for (const FunctionInfo& function : kFunctions) {
    bool found = false;
    for (const char after : {' ', ',', '.'}) {
      std::string word(1, ' ');
      word.append(function.name).push_back(after);
      found = found || page.find(word) != std::string::npos;
    }
    EXPECT_TRUE(found) << function.name;
  }
  EXPECT_NE(page.find("0xff"), std::string::npos);
}

TEST(ManualPage, DescribesTheEnvironmentAndEveryExitStatus) {
  const std::string page = RenderedPage();
  for (const char* term : {"ENVIRONMENT\n       VANTREL_HISTORY", "EXIT STATUS\n       0 ",
                           "\n       1 ", "\n       2 ", "\n       3 ", "Ctrl-C", "Ctrl-D"}) {
    EXPECT_NE(page.find(term), std::string::npos) << term;
  }
}

}  // namespace
}  // namespace vantrel::testing
