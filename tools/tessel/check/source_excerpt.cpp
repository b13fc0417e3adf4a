#include "check/source_excerpt.h"

#include "xml/xml_text_position.h"

namespace tessel::cli {

using nimbo::internal::EndsXmlLine;

namespace {

// A line of up to this many characters is shown whole; of a longer one,
// so many characters on each side of the caret.
constexpr std::size_t kWholeLine = 120;
constexpr std::size_t kShownBefore = 70;
constexpr std::size_t kShownAfter = 50;
constexpr std::string_view kCut = "...";

bool StartsCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The offset `count` characters before `offset`, not before `start`.
std::size_t CharactersBack(std::string_view text, std::size_t start, std::size_t offset,
                           std::size_t count) {
  std::size_t at = offset;
  for (std::size_t seen = 0; at > start && seen < count;) {
    --at;
    if (StartsCharacter(text[at])) ++seen;
  }
  return at;
}

// The offset `count` characters after `offset`, not after `end`.
std::size_t CharactersOn(std::string_view text, std::size_t offset, std::size_t end,
                         std::size_t count) {
  std::size_t at = offset;
  for (std::size_t seen = 0; at < end; ++at) {
    if (StartsCharacter(text[at]) && seen++ == count) break;
  }
  return at;
}

// A byte shown as is, or '?' for one that would move the cursor or change
// the terminal's state: C0 controls but the tab, DEL, and the C1 controls
// (UTF-8 0xC2 0x80 to 0xC2 0x9F, two bytes shown as one '?').
void AppendShown(std::string_view text, std::size_t from, std::size_t to, std::string& out) {
  for (std::size_t i = from; i < to; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      out += '?';
    } else if (c == 0xC2 && i + 1 < to && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += '?';
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
}

}  // namespace

std::string SourceExcerpt(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  std::size_t start = offset;
  while (start > 0 && !EndsXmlLine(text, start - 1)) --start;
  // The CR of a CR LF pair ends the line too.
  std::size_t end = offset;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  if (offset > end) offset = end;  // on the LF of a CR LF pair

  std::size_t shown_start = start;
  std::size_t shown_end = end;
  if (CharactersOn(text, start, end, kWholeLine) < end) {
    shown_start = CharactersBack(text, start, offset, kShownBefore);
    shown_end = CharactersOn(text, offset, end, kShownAfter);
  }
  std::string excerpt;
  excerpt.reserve(2 * (shown_end - shown_start + 2 * kCut.size() + 1));
  if (shown_start > start) excerpt += kCut;
  AppendShown(text, shown_start, shown_end, excerpt);
  if (shown_end < end) excerpt += kCut;
  excerpt += '\n';
  if (shown_start > start) excerpt.append(kCut.size(), ' ');
  for (std::size_t i = shown_start; i < offset; ++i) {
    if (text[i] == '\t') {
      excerpt += '\t';
    } else if (StartsCharacter(text[i])) {
      excerpt += ' ';
    }
  }
  excerpt += "^\n";
  return excerpt;
}

}  // namespace tessel::cli
