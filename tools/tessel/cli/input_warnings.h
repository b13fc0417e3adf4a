// Warnings about ITEM and QUERY members that the module does not read:
// most are typos ("AppHandler" for "AppHanler") that would make a request
// or a search quietly do nothing. The input is sent as it is all the same,
// as the client could send it.

#ifndef TESSEL_TOOLS_TESSEL_CLI_INPUT_WARNINGS_H_
#define TESSEL_TOOLS_TESSEL_CLI_INPUT_WARNINGS_H_

#include <ostream>
#include <string>
#include <vector>

#include "nimbo_control/control.h"
#include "tessel/data_value.h"

namespace tessel::cli {

// One warning per member of a request item that is none of "AppID",
// "AppName", "AppView", "AppDes", "AppType", "AppHanler" and "Data".
std::vector<std::string> ItemWarnings(const DataValue& item);

// One warning per member of a context item ("Context", or an element of its
// sequence) that is neither "Type" nor "Value", and for a top-level member
// that is close to "Context" but is not it. Other top-level members are the
// data of the fallback search, and fine.
std::vector<std::string> QueryWarnings(const DataValue& query);

// --strings replaces every table, so other texts are fine; but a table close
// to "platform", or a text close to "NavigateUrlPt2Nimbo" in it, is most
// likely the address template mistyped (the bundled one is then gone).
std::vector<std::string> StringsWarnings(const nimbo::control::StringTables& tables);

// Writes each warning on a line of its own, "tessel: warning: ...".
void PrintWarnings(std::ostream& err, const std::vector<std::string>& warnings);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_INPUT_WARNINGS_H_
