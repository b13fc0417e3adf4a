// The embedding guide quotes the example host: every code block of
// docs/embedding.md names the region of examples/host/ it shows, and shows
// exactly that region, so the guide cannot drift from the host that the
// install test builds and runs.
//
// In the guide:    <!-- from host.cpp: folders -->   then a ``` block
// In the example:  // guide: folders ... // guide: end
//                  (# in CMake files, <!-- guide: ... --> in XML)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An unreadable file is reported as a failed expectation and yields no lines, so the callers carry
// on with an empty file.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // The stream is opened in binary, so a CRLF file keeps its carriage returns; dropping them
    // lets a guide and an example with different line endings compare equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t");
  // Blank text has no first character to start from, and substr would throw for npos.
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The text after "// guide: " or "# guide: ", or nothing for another line.
std::optional<std::string> GuideMark(const std::string& line) {
  const std::string trimmed = Trim(line);
  for (const char* prefix : {"// guide: ", "# guide: ", "<!-- guide: "}) {
    // rfind with position 0 matches at the start alone, so a mark must open the trimmed line; one
    // behind code is not seen.
    if (trimmed.rfind(prefix, 0) != 0) continue;
    std::string mark = trimmed.substr(std::string(prefix).size());
    const std::string xml_end = " -->";
    // Only the XML form has a closing part to cut: "<!-- guide: end -->" becomes "end". The size
    // test comes first because the subtraction below it would wrap for a shorter mark.
    if (trimmed[0] == '<' && mark.size() >= xml_end.size() &&
        mark.compare(mark.size() - xml_end.size(), xml_end.size(), xml_end) == 0) {
      mark.resize(mark.size() - xml_end.size());
    }
    return Trim(mark);
  }
  return std::nullopt;
}

// Lines without the indentation they all share.
std::string Dedent(const std::vector<std::string>& lines) {
  // npos survives the loop only if all lines are blank, and then substr below is not reached.
  std::size_t indent = std::string::npos;
  for (const std::string& line : lines) {
    if (Trim(line).empty()) continue;
    indent = std::min(indent, line.find_first_not_of(' '));
  }
  std::string text;
  for (const std::string& line : lines) {
    // A blank line becomes empty whatever spaces it holds. With indents of 2 and 4 the common 2
    // go, leaving 0 and 2.
    text += Trim(line).empty() ? "" : line.substr(indent);
    text += '\n';
  }
  return text;
}

// region name -> its text, for one file of the example.
std::map<std::string, std::string> Regions(const fs::path& file) {
  std::map<std::string, std::string> regions;
  // Holds the name of the region being read; while it is empty, lines without a mark are skipped.
  // Mark lines themselves do not enter a body.
  std::optional<std::string> open;
  std::vector<std::string> body;
  for (const std::string& line : ReadLines(file)) {
    const std::optional<std::string> mark = GuideMark(line);
    if (!mark) {
      if (open) body.push_back(line);
      continue;
    }
    if (*mark == "end") {
      EXPECT_TRUE(open) << file << ": an end without a region";
      if (open) {
        // emplace keeps the first text of a repeated name and returns false, which is how a
        // duplicate is noticed.
        EXPECT_TRUE(regions.emplace(*open, Dedent(body)).second) << *open << " twice";
      }
      open.reset();
      body.clear();
    } else {
      EXPECT_FALSE(open) << file << ": region " << *mark << " inside " << *open;
      open = *mark;
    }
  }
  EXPECT_FALSE(open) << file << ": region " << *open << " never ends";
  return regions;
}

struct Quote {
  std::size_t line = 0;  // of the opening fence, from 1
  std::string language;
  // Empty when no well-formed mark precedes the block; the file is relative to the example's
  // folder.
  std::optional<std::pair<std::string, std::string>> source;  // file, region
  std::string text;
};

// The guide's fenced blocks, each with the "from" mark right before it.
std::vector<Quote> Quotes(const fs::path& guide) {
  const std::vector<std::string> lines = ReadLines(guide);
  std::vector<Quote> quotes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Closing fences are consumed by the inner loop below, so a fence seen here opens a block.
    if (Trim(lines[i]).rfind("```", 0) != 0) continue;
    Quote quote;
    quote.line = i + 1;
    quote.language = Trim(Trim(lines[i]).substr(3));
    // Blank lines may stand between the mark and its fence; the nearest line with text above the
    // fence is the one tested.
    std::size_t before = i;
    while (before > 0 && Trim(lines[before - 1]).empty()) --before;
    const std::string mark = before > 0 ? Trim(lines[before - 1]) : "";
    const std::string open = "<!-- from ", close = " -->";
    if (mark.rfind(open, 0) == 0 && mark.size() > open.size() + close.size() &&
        mark.compare(mark.size() - close.size(), close.size(), close) == 0) {
      const std::string ref = mark.substr(open.size(), mark.size() - open.size() - close.size());
      const auto colon = ref.find(": ");
      // The first ": " splits the reference, so "host.cpp: folders" gives the file "host.cpp" and
      // the region "folders".
      if (colon != std::string::npos) {
        quote.source = std::make_pair(ref.substr(0, colon), Trim(ref.substr(colon + 2)));
      }
    }
    std::vector<std::string> body;
    // Starts after the opening fence and stops on the closing one, which the outer loop then steps
    // over. Reaching the end of the guide means the block was not closed.
    for (++i; i < lines.size() && Trim(lines[i]) != "```"; ++i) body.push_back(lines[i]);
    EXPECT_LT(i, lines.size()) << "the block at line " << quote.line << " never closes";
    quote.text = Dedent(body);
    quotes.push_back(std::move(quote));
  }
  return quotes;
}

TEST(GuideSnippets, EveryCodeBlockIsTheRegionOfTheExampleItNames) {
  const fs::path example = TESSEL_EXAMPLE_HOST_DIR;
  const std::vector<Quote> quotes = Quotes(TESSEL_EMBEDDING_GUIDE);
  ASSERT_FALSE(quotes.empty());
  // Caches the regions by file, so a file quoted several times is read once and a broken mark in
  // it is reported once.
  std::map<std::string, std::map<std::string, std::string>> files;
  std::size_t quoted = 0;
  for (const Quote& quote : quotes) {
    if (quote.language == "sh" && !quote.source) continue;  // commands, not code of the host
    ASSERT_TRUE(quote.source) << "docs/embedding.md:" << quote.line
                              << ": a code block without <!-- from FILE: REGION -->";
    const auto& [file, region] = *quote.source;
    if (!files.count(file)) files[file] = Regions(example / file);
    const auto found = files[file].find(region);
    ASSERT_NE(found, files[file].end())
        << "docs/embedding.md:" << quote.line << ": no region " << region << " in " << file;
    EXPECT_EQ(quote.text, found->second)
        << "docs/embedding.md:" << quote.line << " differs from " << file << ": " << region;
    ++quoted;
  }
  // A guide holding nothing but unmarked shell blocks would skip every comparison, so at least one
  // must have been made.
  EXPECT_GT(quoted, 0u);
}

// The reverse of the test above: it collects the quoted pairs first, then looks up each region
// marked anywhere under the example's folder.
TEST(GuideSnippets, EveryRegionOfTheExampleIsQuoted) {
  std::set<std::pair<std::string, std::string>> quoted;
  for (const Quote& quote : Quotes(TESSEL_EMBEDDING_GUIDE)) {
    if (quote.source) quoted.insert(*quote.source);
  }
  const fs::path example = TESSEL_EXAMPLE_HOST_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(example)) {
    if (!entry.is_regular_file()) continue;
    // The relative path with forward slashes has the same form on each platform, so it can match
    // the file name written in the guide.
    const std::string file = entry.path().lexically_relative(example).generic_string();
    for (const auto& [region, text] : Regions(entry.path())) {
      EXPECT_TRUE(quoted.count({file, region}))
          << file << ": region " << region << " is marked but not in the guide";
    }
  }
}

}  // namespace
