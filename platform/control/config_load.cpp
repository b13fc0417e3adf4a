// nimbo::control::ConfigLoad: the last open of the configuration file, and
// what the XML library's parse of the content read then gave. Nothing is
// parsed or walked here, and nothing of the content is kept.

#include "nimbo_control/control.h"
#include "util/config_file_record.h"

namespace nimbo::control {

ConfigLoadStatus ConfigLoad() {
  ConfigLoadStatus status;
  const auto record = internal::LastConfigOpen();
  if (!record) return status;
  status.alias_path = kConfigAliasPath;
  status.resolved_path = record->resolved_path;
  status.file_type = record->file_type;
  switch (record->file_type) {
    case ConfigFileType::kNone:
      status.outcome = ConfigLoadOutcome::kNotFound;
      return status;
    case ConfigFileType::kRegular:
      break;
    case ConfigFileType::kUnknown:  // cannot be looked at, so cannot be read
      status.outcome = ConfigLoadOutcome::kUnreadable;
      return status;
    default:
      status.outcome = ConfigLoadOutcome::kNotRegularFile;
      return status;
  }
  if (!record->read) {
    status.outcome = ConfigLoadOutcome::kUnreadable;
    if (record->too_long) status.message = ConfigFileTooLong();
    return status;
  }
  // Empty content is no document, as the XML library has it.
  if (record->length == 0) {
    status.outcome = ConfigLoadOutcome::kMalformed;
    status.message = "the file is empty";
    return status;
  }
  // Read, but the load stopped before it had the content parsed (it ran out
  // of memory): nothing of it reached the module.
  if (!record->parse) {
    status.outcome = ConfigLoadOutcome::kUnreadable;
    return status;
  }
  if (!record->parse->well_formed) {
    status.outcome = ConfigLoadOutcome::kMalformed;
    status.line = record->parse->line;
    status.column = record->parse->column;
    status.message = record->parse->message;
    return status;
  }
  status.outcome = ConfigLoadOutcome::kLoaded;
  status.items = record->parse->elements_three_levels_down;
  return status;
}

}  // namespace nimbo::control
