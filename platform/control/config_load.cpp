// nimbo::control::ConfigLoad: the last open of the configuration file, and
// its content read again through the XML library's parser.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "nimbo_control/control.h"
#include "util/config_file_record.h"
#include "xml/xml_document.h"

namespace nimbo::control {
namespace {

// Line and column (1-based, the column in characters) of a byte offset. A CR,
// an LF or a CR LF ends a line, as XML reads line ends.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || (byte == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else if (byte != '\r' && (byte & 0xC0) != 0x80) {  // not a UTF-8 continuation byte
      ++column;
    }
  }
  return {line, column};
}

// The elements three levels under the top element: group, app key, item.
std::size_t ItemCount(const internal::XmlDocument& document) {
  std::size_t items = 0;
  const internal::XmlElement top = internal::TopElement(document);
  for (auto group = internal::FirstSubElement(top); group.node != nullptr;
       group = internal::NextSiblingElement(group)) {
    for (auto key = internal::FirstSubElement(group); key.node != nullptr;
         key = internal::NextSiblingElement(key)) {
      for (auto item = internal::FirstSubElement(key); item.node != nullptr;
           item = internal::NextSiblingElement(item)) {
        ++items;
      }
    }
  }
  return items;
}

}  // namespace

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
  if (record->content == nullptr) {
    status.outcome = ConfigLoadOutcome::kUnreadable;
    return status;
  }
  const std::vector<std::uint8_t>& bytes = *record->content;
  // Empty content is no document, as the XML library has it.
  const internal::XmlParseResult parsed =
      bytes.empty() ? internal::XmlParseResult{nullptr, {0, false, "the file is empty"}}
                    : internal::ParseXmlDocument(bytes.data(), bytes.size(), /*detect=*/false);
  if (parsed.document == nullptr) {
    status.outcome = ConfigLoadOutcome::kMalformed;
    status.message = parsed.error.message;
    if (parsed.error.located) {
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      std::tie(status.line, status.column) = LineAndColumn(text, parsed.error.offset);
    }
    return status;
  }
  status.outcome = ConfigLoadOutcome::kLoaded;
  status.items = ItemCount(*parsed.document);
  return status;
}

}  // namespace nimbo::control
