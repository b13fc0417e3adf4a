// The configuration files of the corpus through the module's loader and
// through `tessel check`'s linter, which must agree: a file that XML 1.0
// calls not well-formed registers nothing and is an error for the linter,
// and every well-formed fixture is read, alike by both.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "check/config_check.h"
#include "module/config_loader.h"
#include "nimbo/vrk_xml.h"
#include "nimbo_control/control.h"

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
    scratch_ =
        fs::temp_directory_path() /
        ("tessel-xml-corpus-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(scratch_);
    nimbo::control::Reset();
    nimbo::control::SetAliasFolder("platformmisc:", scratch_.string());
  }
  void TearDown() override {
    nimbo::control::Reset();
    fs::remove_all(scratch_);
  }

  Loaded Load(const std::string& bytes) {
    std::ofstream(scratch_ / "MetaAppConfig.xml", std::ios::binary) << bytes;
    tessel::HandlerTable handlers;
    tessel::AppRegistry registry(handlers);
    Loaded loaded;
    tessel::LoadMetaAppConfig("platformmisc:MetaAppConfig.xml", registry, loaded.filed);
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
  // Past the bounds every build keeps: a piece of 1 MiB, a name of 10,000
  // bytes (the reader under Wine gives up at about 10 MB and 50,000 bytes).
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  cases.push_back(
      Case{"attribute_over_1_MiB", "<C><G a=\"" + std::string(kPiece, 'x') + "\"/></C>"});
  cases.push_back(Case{"attribute_references_over_1_MiB",
                       "<C><G a=\"" + Repeated("&amp;", kPiece / 5 + 1) + "\"/></C>"});
  cases.push_back(Case{"text_over_1_MiB", "<C>" + std::string(kPiece, 't') + "</C>"});
  cases.push_back(Case{"comment_over_1_MiB", "<C><!--" + std::string(kPiece, '<') + "--></C>"});
  cases.push_back(Case{"cdata_over_1_MiB", "<C><![CDATA[" + std::string(kPiece, '<') + "]]></C>"});
  cases.push_back(Case{"name_over_10000_bytes", "<C><" + std::string(10001, 'n') + "/></C>"});
  cases.push_back(
      Case{"attribute_name_over_10000_bytes", "<C " + std::string(10001, 'n') + "=\"\"/>"});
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
  // Up to the bounds every build keeps.
  cases.push_back(
      Case{"attribute_of_1000000_bytes",
           "<C><G><K><I><App des=\"" + std::string(1000000, 'x') + "\"/></I></K></G></C>"});
  cases.push_back(Case{"text_of_1000000_bytes", "<C>" + std::string(1000000, 't') + "</C>"});
  cases.push_back(Case{"name_of_10000_bytes", "<C><" + std::string(10000, 'n') + "/></C>"});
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

}  // namespace
