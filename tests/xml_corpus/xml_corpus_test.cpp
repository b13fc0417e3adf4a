// The configuration files of the corpus through the module's loader and
// through `tessel check`'s linter, which must agree: a file that XML 1.0
// calls not well-formed registers nothing and is an error for the linter,
// and every well-formed fixture is read, alike by both.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "check/config_check.h"
#include "module/config_loader.h"
#include "nimbo/vrk_xml.h"
#include "nimbo_control/control.h"
#include "support/scratch_folder.h"
#include "xml/xml_events.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name;
  std::string bytes;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<Case> CasesIn(const fs::path& folder) {
  std::vector<Case> cases;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    cases.push_back(Case{entry.path().filename().string(), ReadFile(entry.path())});
  }
  return cases;
}

std::string Nested(const std::string& before, int depth) {
  std::string text = before;
  for (int i = 0; i < depth; ++i) text += "<e>";
  for (int i = 0; i < depth; ++i) text += "</e>";
  return text;
}

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// What the loader files from the bytes, and whether the XML library takes them.
struct Loaded {
  std::size_t filed = 0;
  bool parsed = false;
};

class XmlCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = tessel::testing::MakeScratchFolder("tessel-xml-corpus");
    nimbo::control::Reset();
    nimbo::control::SetAliasFolder("platformmisc:", scratch_.string());
  }
  void TearDown() override {
    nimbo::control::Reset();
    fs::remove_all(scratch_);
  }

  Loaded Load(const std::string& bytes) {
    std::ofstream(scratch_ / "MetaAppConfig.xml", std::ios::binary) << bytes;
    tessel::internal::HandlerTable handlers;
    tessel::internal::AppRegistry registry(handlers);
    Loaded loaded;
    tessel::internal::LoadMetaAppConfig("platformmisc:MetaAppConfig.xml", registry, loaded.filed);
    HVRKXMLPARSER parser = vrkCreateXMLParser();
    loaded.parsed = vrkParserXMLBuffer(parser, bytes.data(),
                                       static_cast<std::uint32_t>(bytes.size()), VRK_XML_UTF8) != 0;
    vrkDeleteXMLParser(parser);
    return loaded;
  }

  fs::path scratch_;
};

TEST_F(XmlCorpus, MalformedFilesRegisterNothingAndFailTheCheck) {
  std::vector<Case> cases = CasesIn(fs::path(TESSEL_XML_CORPUS) / "malformed");
  ASSERT_GE(cases.size(), 30u);
  // An unknown declaration before deep nesting: a reader that skips it
  // differently from the parser once let this nesting through unbounded.
  cases.push_back(Case{"nesting_bypass_100000", Nested("<!x [>", 100000)});
  // A document type declaration is well-formed XML, but it is refused: its
  // entities are never expanded and nothing it names is fetched.
  cases.push_back(Case{"doctype_with_entities",
                       "<!DOCTYPE T [<!ENTITY e \"boom\"><!ENTITY x SYSTEM \"file:///etc/hosts\">]>"
                       "<T><G><K><I><App des=\"&e;&x;\"/></I></K></G></T>"});
  cases.push_back(Case{"doctype_alone", "<!DOCTYPE T><T><G><K><I/></K></G></T>"});
  // Nesting past 256 levels is refused in every build alike.
  cases.push_back(Case{"nested_257", Nested("", 257)});
  cases.push_back(Case{"nested_100000", Nested("<C><G><K><I/></K></G>", 100000) + "</C>"});
  // A tag is measured as written, its references unexpanded.
  cases.push_back(
      Case{"attribute_references_over_1_MiB",
           "<C><G a=\"" + Repeated("&amp;", (std::size_t{1} << 20) / 5 + 1) + "\"/></C>"});
  for (const Case& c : cases) {
    const Loaded loaded = Load(c.bytes);
    EXPECT_FALSE(loaded.parsed) << c.name;
    EXPECT_EQ(loaded.filed, 0u) << c.name;
    const tessel::cli::ConfigCheck check = tessel::cli::CheckMetaAppConfig(c.bytes);
    EXPECT_FALSE(check.well_formed) << c.name;
    ASSERT_EQ(check.diagnostics.size(), 1u) << c.name;
    EXPECT_EQ(check.diagnostics.front().severity, tessel::cli::Severity::kError) << c.name;
    EXPECT_FALSE(check.diagnostics.front().message.empty()) << c.name;
    EXPECT_EQ(check.item_count, 0u) << c.name;
  }
}

// The events of a document, one line each.
class EventLog : public nimbo::internal::XmlEventHandler {
 public:
  void Open(std::string_view name, std::size_t offset,
            std::span<const nimbo::internal::XmlAttribute> attributes) override {
    text += "<" + std::string(name) + "@" + std::to_string(offset);
    namespaced = namespaced || Namespaced(name);
    for (const nimbo::internal::XmlAttribute& a : attributes) {
      text += " " + std::string(a.name) + "=" + std::string(a.value);
      namespaced = namespaced || Namespaced(a.name);
    }
    text += "\n";
  }
  void Close() override { text += ">\n"; }

  std::string text;
  bool namespaced = false;  // a name with a prefix, or a declaration

 private:
  static bool Namespaced(std::string_view name) {
    return name.find(':') != std::string_view::npos || name == "xmlns";
  }
};

// The parser's events without a tree are the tree's, and they are given
// only for a document the whole parse takes; in a build whose parser
// streams, every plain well-formed document is streamed.
TEST_F(XmlCorpus, StreamedEventsAreTheTreesEvents) {
  std::vector<Case> cases = CasesIn(fs::path(TESSEL_XML_CORPUS) / "malformed");
  for (Case& c : CasesIn(fs::path(TESSEL_XML_CORPUS) / "well_formed")) cases.push_back(c);
  std::string parts = "<C>";  // elements across the parts the parser is given
  for (int i = 0; parts.size() < (std::size_t{3} << 20); ++i) {
    parts += "<G" + std::to_string(i % 5000) + " a='x&amp;" + std::to_string(i) + "'><K/></G" +
             std::to_string(i % 5000) + ">\n";
  }
  cases.push_back(Case{"across_parts", parts + "</C>"});
  cases.push_back(Case{"nested_256", Nested("<C><G><K><I/></K></G>", 255) + "</C>"});
  cases.push_back(Case{"nested_257", Nested("", 257)});
  cases.push_back(Case{"prefixed", "<C xmlns:p='urn:x'><p:G p:a='1'/></C>"});
  cases.push_back(Case{"default_namespace", "<C xmlns='urn:x'><G/></C>"});
  cases.push_back(Case{"undeclared_prefix", "<C><p:G/></C>"});
  cases.push_back(Case{"doctype", "<!DOCTYPE C><C/>"});
  cases.push_back(Case{"colon_in_target", "<C><?a:b?></C>"});
  cases.push_back(Case{"instruction", "<?xml version='1.0'?><C><?go now?><G/></C><!-- end -->"});
  for (const Case& c : cases) {
    nimbo::internal::XmlParseResult parsed =
        nimbo::internal::ParseXmlDocument(c.bytes.data(), c.bytes.size(), false);
    EventLog streamed;
    const bool read = nimbo::internal::StreamXmlDocument(c.bytes, streamed);
    if (parsed.document == nullptr) {
      EXPECT_FALSE(read) << c.name;
      continue;
    }
    EventLog replayed;
    nimbo::internal::ReplayXmlDocument(*parsed.document, replayed);
#ifndef _WIN32
    EXPECT_EQ(read, !replayed.namespaced) << c.name;
#endif
    if (read) {
      EXPECT_EQ(streamed.text, replayed.text) << c.name;
    }
  }
}

// The common mistakes are placed at the offending character in every build,
// whatever place the build's parser reports.
TEST_F(XmlCorpus, CommonMistakesArePlacedAlike) {
  struct Placed {
    const char* file;
    std::size_t line;
    std::size_t column;
  };
  for (const Placed& p : {Placed{"ampersand_in_attribute", 4, 36},
                          Placed{"ampersand_in_text", 4, 15}, Placed{"lt_in_attribute", 4, 31},
                          Placed{"mismatched_end_tag", 4, 45}, Placed{"unclosed_element", 7, 1}}) {
    const tessel::cli::ConfigCheck check = tessel::cli::CheckMetaAppConfig(
        ReadFile(fs::path(TESSEL_XML_CORPUS) / "malformed" / (std::string(p.file) + ".xml")));
    ASSERT_EQ(check.diagnostics.size(), 1u) << p.file;
    const tessel::cli::Diagnostic& error = check.diagnostics.front();
    EXPECT_EQ(error.line, p.line) << p.file;
    EXPECT_EQ(error.column, p.column) << p.file;
    EXPECT_FALSE(error.hint.empty()) << p.file;
    EXPECT_NE(error.excerpt.find('^'), std::string::npos) << p.file;
  }
}

TEST_F(XmlCorpus, WellFormedFilesAreReadAlikeByLoaderAndCheck) {
  std::vector<Case> cases = CasesIn(fs::path(TESSEL_XML_CORPUS) / "well_formed");
  std::stringstream fixtures(TESSEL_WELL_FORMED_FIXTURES);
  for (std::string file; std::getline(fixtures, file, '|');) {
    cases.push_back(Case{file, ReadFile(file)});
  }
  cases.push_back(Case{"nested_256", Nested("<C><G><K><I/></K></G>", 255) + "</C>"});
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.name;
    const Loaded loaded = Load(c.bytes);
    EXPECT_TRUE(loaded.parsed) << c.name;
    const tessel::cli::ConfigCheck check = tessel::cli::CheckMetaAppConfig(c.bytes);
    EXPECT_TRUE(check.well_formed)
        << c.name << ": " << (check.diagnostics.empty() ? "" : check.diagnostics.front().message);
    EXPECT_EQ(check.item_count, loaded.filed) << c.name;
  }
}

// Each bound every build keeps, exactly at it (read) and one past it
// (refused, the bound named), each piece measured by itself: a tag is not
// counted with the text after it, nor a text with the tag after it.
TEST_F(XmlCorpus, BoundsHoldExactlyAtTheirSize) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  constexpr std::size_t kName = 256;
  constexpr std::size_t kNamespace = 512;
  constexpr std::size_t kAttributes = 256;
  struct Bound {
    const char* what;
    std::size_t size;
    std::string (*make)(std::size_t);
    const char* refusal;
  };
  const Bound bounds[] = {
      {"text", kPiece, [](std::size_t n) { return "<C>" + std::string(n, 't') + "</C>"; },
       "longer than 1048576 bytes"},
      {"text after an end tag", kPiece,
       [](std::size_t n) { return "<C><a></a>" + std::string(n, 't') + "</C>"; },
       "longer than 1048576 bytes"},
      {"start tag, a newline after it", kPiece,
       [](std::size_t n) {
         return "<C><G a=\"" + std::string(n - 9, 'x') + "\"/>\n" + std::string(10, 't') + "</C>";
       },
       "longer than 1048576 bytes"},
      {"end tag", kPiece,
       [](std::size_t n) {
         return "<C>" + std::string(10, 't') + "</C" + std::string(n - 4, ' ') + ">";
       },
       "longer than 1048576 bytes"},
      {"comment", kPiece,
       [](std::size_t n) { return "<C><!--" + std::string(n - 7, '<') + "--></C>"; },
       "longer than 1048576 bytes"},
      {"CDATA section", kPiece,
       [](std::size_t n) { return "<C><![CDATA[" + std::string(n - 12, '<') + "]]></C>"; },
       "longer than 1048576 bytes"},
      {"processing instruction", kPiece,
       [](std::size_t n) { return "<C><?p " + std::string(n - 6, '<') + "?></C>"; },
       "longer than 1048576 bytes"},
      {"element name", kName,
       [](std::size_t n) {
         const std::string name(n, 'n');
         return "<C><" + name + "></" + name + "></C>";
       },
       "name is longer than 256 bytes"},
      {"attribute name", kName,
       [](std::size_t n) { return "<C " + std::string(n, 'n') + "=\"\"/>"; },
       "name is longer than 256 bytes"},
      {"processing instruction's target", kName,
       [](std::size_t n) { return "<?" + std::string(n, 'p') + " x?><C/>"; },
       "name is longer than 256 bytes"},
      {"attributes of an element", kAttributes,
       [](std::size_t n) {
         std::string tag = "<C xmlns:p='u:p'";
         for (std::size_t i = 1; i < n; ++i) tag += " a" + std::to_string(i) + "=''";
         return tag + "/>";
       },
       "an element has more than 256 attributes"},
      {"namespace", kNamespace,
       [](std::size_t n) { return "<C xmlns:p=\"u:" + std::string(n - 2, 'x') + "\"/>"; },
       "namespace name is longer than 512 bytes"},
      {"default namespace", kNamespace,
       [](std::size_t n) { return "<C xmlns='u:" + std::string(n - 2, 'x') + "'/>"; },
       "namespace name is longer than 512 bytes"},
  };
  for (const Bound& bound : bounds) {
    const std::string at = bound.make(bound.size);
    EXPECT_TRUE(Load(at).parsed) << bound.what;
    const tessel::cli::ConfigCheck read = tessel::cli::CheckMetaAppConfig(at);
    EXPECT_TRUE(read.well_formed) << bound.what << ": "
                                  << (read.diagnostics.empty() ? "" : read.diagnostics[0].message);
    const std::string past = bound.make(bound.size + 1);
    EXPECT_FALSE(Load(past).parsed) << bound.what;
    const tessel::cli::ConfigCheck refused = tessel::cli::CheckMetaAppConfig(past);
    ASSERT_EQ(refused.diagnostics.size(), 1u) << bound.what;
    EXPECT_NE(refused.diagnostics[0].message.find(bound.refusal), std::string::npos)
        << bound.what << ": " << refused.diagnostics[0].message;
  }
}

// Files whose errors make a reader quote long names and namespaces (the
// one under Wine once overran its message buffer on each): every one is
// refused with a message, in every build, before any reader quotes them.
TEST_F(XmlCorpus, LongNamesInErrorsAreRefusedWithAMessage) {
  const std::string name(2000, 'n');
  const std::vector<Case> cases = {
      {"mismatched end tag",
       "<C><" + std::string(500, 'a') + "></" + std::string(500, 'b') + "></C>"},
      {"premature end", "<C><" + name + ">"},
      {"undefined entity", "<C>&" + name + ";</C>"},
      {"undefined entity in a value", "<C a=\"&" + name + ";\"/>"},
      {"attribute given twice", "<C " + name + "=\"\" " + name + "=\"\"/>"},
      {"undeclared prefix", "<C><p:" + name + "/></C>"},
      {"undeclared prefix of an attribute", "<C p:" + name + "=\"\"/>"},
      {"namespaced attribute given twice",
       "<C xmlns:p=\"u:x\" xmlns:q=\"u:x\" p:" + name + "=\"\" q:" + name + "=\"\"/>"},
      {"attribute without value", "<C " + name + "/>"},
      {"name ending in a control character", "<C><" + name + "\x01/></C>"},
      {"namespace with a space", "<C xmlns:p=\"a " + name + "\"/>"},
      {"default namespace with a space", "<C xmlns=\"a " + name + "\"/>"},
      {"colon in a long target", "<?a:" + name + " x?><C/>"},
      {"target over 50,000 bytes", "<?" + std::string(50001, 'p') + " x?><C/>"},
      {"name over 50,000 bytes", "<C " + std::string(50001, 'n') + "=\"\"/>"},
  };
  for (const Case& c : cases) {
    const Loaded loaded = Load(c.bytes);
    EXPECT_FALSE(loaded.parsed) << c.name;
    EXPECT_EQ(loaded.filed, 0u) << c.name;
    const tessel::cli::ConfigCheck check = tessel::cli::CheckMetaAppConfig(c.bytes);
    ASSERT_EQ(check.diagnostics.size(), 1u) << c.name;
    EXPECT_NE(check.diagnostics[0].message.find("longer than"), std::string::npos)
        << c.name << ": " << check.diagnostics[0].message;
  }
}

// On a long line the reader's positions, and the lines its messages name,
// are the text's own in every build (the Windows reader is handed the line
// in parts, with breaks of its own in between).
TEST_F(XmlCorpus, ErrorsOnALongLineArePlacedAlike) {
  const std::string items = Repeated("<I><App id=\"1\" name=\"n\" des=\"d\"/></I>", 30000);
  const std::string head = "<C>\n<G>\n<K>";
  struct Placed {
    const char* what;
    std::string text;
    std::size_t column;
    const char* says;
  };
  const Placed cases[] = {
      {"mismatched end tag", head + items + "<x>" + items + "</y></K></G></C>",
       2 * items.size() + 9, "x line 3 and y"},                              // at y
      {"premature end", head + items + "<x>" + items, 2 * items.size() + 7,  // past the end
       "Premature end of data in tag x line 3"},
  };
  for (const Placed& c : cases) {
    EXPECT_FALSE(Load(c.text).parsed) << c.what;
    const tessel::cli::ConfigCheck check = tessel::cli::CheckMetaAppConfig(c.text);
    ASSERT_EQ(check.diagnostics.size(), 1u) << c.what;
    const tessel::cli::Diagnostic& error = check.diagnostics.front();
    EXPECT_EQ(error.line, 3u) << c.what;
    EXPECT_EQ(error.column, c.column) << c.what << ": " << error.message;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.what << ": " << error.message;
  }
}

}  // namespace
