// The exit status of every tessel command (the program's help tells them).

#ifndef TESSEL_TOOLS_TESSEL_CLI_EXIT_CODES_H_
#define TESSEL_TOOLS_TESSEL_CLI_EXIT_CODES_H_

namespace tessel::cli {

// The command ran, whatever the export answered.
inline constexpr int kExitOk = 0;
// check: a file is not well-formed or has an error (--strict: or a warning).
inline constexpr int kExitCheckFailed = 1;
// search, search-action, open with -e: nothing was found.
inline constexpr int kExitNothingFound = 1;
// diff: the two configurations register differently.
inline constexpr int kExitDiffers = 1;
// Bad input (the command line, a file, a JSON text) or a module that cannot
// be loaded; one line "tessel: ..." on standard error says which. check: a
// file could not be read (the others are checked).
inline constexpr int kExitBadInput = 2;

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_EXIT_CODES_H_
