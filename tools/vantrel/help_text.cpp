/*
 * Holds the calculator's help as fixed text and hands it out as strings, leaving the printing to
 * the caller. The short help is built from two constants, one for the prompt's commands and one
 * for the expression language, and the long help embeds the short one whole, so a change to either
 * constant shows in both. No state is kept: each call builds a new string. The texts are raw
 * literals, in which line breaks and the backslash operator stand as typed, and the sequence of a
 * closing bracket and a double quote would end the text early.
 */
#include "help_text.h"

namespace vantrel::calculator {

namespace {

// The text begins right after the opening bracket and ends with a line break, which the joining in
// CommandHelpText counts on. The range 1 to 17 is stated again under --digits in UsageText, so the
// two must change together.
constexpr const char* kCommands =
    R"(Commands, alone on a line; help, quit and exit also without ':' if not set:
  :deg, :rad        trigonometric functions work in degrees, or in radians
  :hex, :dec        show whole numbers in hexadecimal as well, or not
  :digits N         show reals with at most N significant digits (1 to 17)
  :digits full      show reals in the shortest form that reads back exactly
  :digits           show reals with 15 significant digits again
  :vars             list the variables
  :help             show the commands and the language
  :quit, :q, :exit  stop reading (as Ctrl-D does on an empty line at the prompt)
)";

// Grouping from the left makes 2^3^2 the same as (2^3)^2 = 8^2 = 64, where grouping from the right
// would give 2^9 = 512. Minus binds tighter than ^, so with x=3, -x^2 is (-3)^2 = 9, not -9. The
// six-character rule for names matches what Host::CanonicalName promises.
constexpr const char* kLanguage =
    R"(Operators, loosest first; each groups from the left (2^3^2 is 64):
  =                 assigns to the variable on its left: r=2
  + -               add, subtract
  * / % \           multiply, divide, remainder, integer division (7\2 is 3)
  ^                 power
  -                 minus before an operand: -x^2 is (-x)^2; write -(-x)
  functions         tightest of all: sqrt(x) or sqrt x; sin x^2 is (sin x)^2
Functions: sqrt curt sin cos tan asin acos atan sinh cosh tanh exp ln log
  (base 10) abs int (down to a whole number) fix (toward 0, to an integer) frac
Numbers: 2, 0.5, .5, 1e-3 and 2.5E+6 are reals; 0xff is a 32-bit integer,
  negative from 0x80000000. Brackets (), {} and [] mean the same. Names ignore
  case and count by their first six characters; pi, e and ans are variables,
  and a name never set counts as 0. '#' starts a comment.
)";

}  // namespace

// kCommands already ends its last line, so the added '\n' makes a blank line between the two
// parts. The conversion to std::string is needed: adding a char to a bare pointer would move the
// pointer instead of appending.
std::string CommandHelpText() { return std::string(kCommands) + '\n' + kLanguage; }

// The blank lines around the embedded help come from the literals themselves: the first ends with
// an empty line, and the second starts with a line break. The history path and its VANTREL_HISTORY
// override repeat what HistoryPath in line_input.cpp does; nothing ties the two together, so a
// change there needs one here.
std::string UsageText() {
  return std::string(R"(Usage: vantrel [OPTION]... [EXPRESSION]...
Evaluate arithmetic expressions and print their values, one per line.

With EXPRESSIONs, evaluates each in order; variables assigned with '=' carry over
to the next. Without, reads one expression per line from standard input; at a
terminal it shows a prompt, with line editing and history where it is built with
libedit (--version says).

Options:
  --deg             trigonometric functions work in degrees, not radians
  --hex             show whole numbers in hexadecimal as well
  --digits N        show reals rounded to at most N significant digits (1 to 17;
                    15 without the option); the values themselves keep every bit
  --digits full     show reals in the shortest form that reads back exactly
  --set NAME=VALUE  preset variable NAME to the value of the expression VALUE
  --no-presets      start without the variables pi and e, and keep no ans
  -h, --help        show this help and exit
  --version         show the version and the line editing, and exit
  --                treat every later argument as an expression

)") + CommandHelpText() +
         R"(
Output: reals rounded to 15 significant digits (0.1*3 shows 0.3), in plain
notation from 0.000001 up to 15 digits before the point, and beyond for a whole
number shown exactly (1e20); in scientific notation elsewhere (2^64 shows
1.84467440737096e+19, 1e-7 shows 1e-07). --digits full shows the shortest form
that reads back, plain from 0.000001 to 21 digits before the point. --hex adds
an integer's 32-bit two's complement (-1 (0xffffffff)) and a whole real's value
below 2^64 (-255 (-0xff)).

Errors show the expression with a caret under the position of the error; from a
file or pipe they name the line: "line 2: bracket mismatch at position 2".
ans holds the last result. At the prompt, Ctrl-C abandons the line being typed
(built with libedit; without it, Ctrl-C ends the run).

Environment:
  VANTREL_HISTORY   the history file of the prompt (empty: keep none);
                    without it, ~/.vantrel_history

Exit status: 0 if every expression evaluated, 1 if any gave an error (or a
command was unknown or had a bad argument), 2 for a usage error, 3 if the
output could not be written.

Examples:
  vantrel '2+3*4'                  14
  vantrel 'r=2' 'pi*r^2'           2, then 12.5663706143592
  vantrel --digits 3 'pi*2^2'      12.6
  vantrel '0.1+0.2' 'ans*10'       0.3, then 3
  vantrel --digits full '0.1+0.2'  0.30000000000000004
  vantrel --hex '0xff\4' '2^32'    63 (0x3f), then 4294967296 (0x100000000)
  vantrel --deg 'asin 1'           90

See vantrel(1) for more.
)";
}

}  // namespace vantrel::calculator
