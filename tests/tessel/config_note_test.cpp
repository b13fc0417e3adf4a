// The note's wording for each load outcome, including those a run of the
// program cannot easily make (an unreadable file when running as root, a
// device, a parser that gives no position).

#include "cli/config_note.h"

#include <gtest/gtest.h>

namespace tessel::cli {
namespace {

using nimbo::control::ConfigFileType;
using nimbo::control::ConfigLoadOutcome;
using nimbo::control::ConfigLoadStatus;

// The type defaults to kNone, so cases whose note does not depend on the kind of file give only
// the outcome. Fields not set here keep the defaults of ConfigLoadStatus.
ConfigLoadStatus Status(ConfigLoadOutcome outcome, ConfigFileType type = ConfigFileType::kNone) {
  ConfigLoadStatus status;
  status.outcome = outcome;
  status.file_type = type;
  return status;
}

ConfigLoadStatus TooLong() {
  ConfigLoadStatus status = Status(ConfigLoadOutcome::kUnreadable, ConfigFileType::kRegular);
  status.message = nimbo::control::ConfigFileTooLong();
  return status;
}

// Starts from Status with kRegular, since the malformed cases stand for a regular file that was
// read but did not parse. Passing 0 for both line and column stands for a parser that gives no
// position.
ConfigLoadStatus Malformed(std::size_t line, std::size_t column, std::string message) {
  ConfigLoadStatus status = Status(ConfigLoadOutcome::kMalformed, ConfigFileType::kRegular);
  status.line = line;
  status.column = column;
  status.message = std::move(message);
  return status;
}

TEST(ConfigFileNote, SaysWhatTheLoadFound) {
  struct Case {
    ConfigLoadStatus load;
    std::optional<std::string> note;
  };
  const std::string tail = "; only built-in and registered apps";
  const Case cases[] = {
      {Status(ConfigLoadOutcome::kNotOpened), "tessel: note: no configuration file at F" + tail},
      {Status(ConfigLoadOutcome::kNotFound), "tessel: note: no configuration file at F" + tail},
      {Status(ConfigLoadOutcome::kNotRegularFile, ConfigFileType::kDirectory),
       "tessel: note: the configuration file F is a folder, not a regular file" + tail},
      {Status(ConfigLoadOutcome::kNotRegularFile, ConfigFileType::kFifo),
       "tessel: note: the configuration file F is a named pipe, not a regular file" + tail},
      {Status(ConfigLoadOutcome::kNotRegularFile, ConfigFileType::kSymlinkLoop),
       "tessel: note: the configuration file F is a loop of symbolic links, not a regular file" +
           tail},
      {Status(ConfigLoadOutcome::kNotRegularFile, ConfigFileType::kDevice),
       "tessel: note: the configuration file F is a device, not a regular file" + tail},
      {Status(ConfigLoadOutcome::kNotRegularFile, ConfigFileType::kSocket),
       "tessel: note: the configuration file F is a socket, not a regular file" + tail},
      {Status(ConfigLoadOutcome::kUnreadable, ConfigFileType::kRegular),
       "tessel: note: cannot read the configuration file F" + tail},
      {TooLong(),
       "tessel: note: cannot read the configuration file F: longer than 4294967295 "
       "bytes, the most the platform reads" +
           tail},
      {Malformed(3, 7, "mismatched tag"),
       "tessel: note: the configuration file F is not well-formed XML (line 3, column 7: "
       "mismatched tag)" +
           tail},
      {Malformed(0, 0, "the file is empty"),
       "tessel: note: the configuration file F is not well-formed XML (the file is empty)" + tail},
      {Status(ConfigLoadOutcome::kLoaded, ConfigFileType::kRegular), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigFileNote(c.load, "F"), c.note);
  }
}

}  // namespace
}  // namespace tessel::cli
