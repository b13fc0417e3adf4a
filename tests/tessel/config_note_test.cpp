// The note's wording from what the platform logged, for the cases a run of
// the program cannot easily make (an unreadable file when running as root).

#include "config_note.h"

#include <gtest/gtest.h>

namespace tessel::cli {
namespace {

using nimbo::control::FileActivity;
using nimbo::control::XmlParse;

const char kAlias[] = "platformmisc:NimboApp\\MetaAppConfig.xml";

TEST(ConfigFileNote, FollowsTheLastOpenOfTheConfigurationFile) {
  struct Case {
    InitActivity activity;
    std::optional<std::string> note;
  };
  const std::string tail = "; only built-in and registered apps";
  const Case cases[] = {
      {{}, "tessel: note: no configuration file at F" + tail},
      {{{{"platformmisc:Other.xml", "/p/Other.xml", true, true}}, {{5, true}}},
       "tessel: note: no configuration file at F" + tail},
      {{{{kAlias, "/p/NimboApp/MetaAppConfig.xml", true, false}}, {}},
       "tessel: note: cannot read the configuration file F" + tail},
      {{{{kAlias, "/p/NimboApp/MetaAppConfig.xml", true, true}}, {{7, true}}}, std::nullopt},
      {{{{kAlias, "/p/NimboApp/MetaAppConfig.xml", true, true}}, {{7, false}}},
       "tessel: note: the configuration file F is not well-formed XML (tessel check shows "
       "where)" +
           tail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigFileNote(c.activity, "F"), c.note);
  }
}

}  // namespace
}  // namespace tessel::cli
