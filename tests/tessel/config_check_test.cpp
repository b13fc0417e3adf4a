/*
 * Feeds small XML texts to CheckMetaAppConfig and compares the diagnostics it returns: severity,
 * position, message and hint. Two tables of cases carry most of this, one for well-formed files,
 * where a '^' in the text gives the expected position, and one for malformed files, where line and
 * column are written out. The tests between and after them look at item counts, the groups and
 * report built from a file, refused app names, line ends and nesting depth. The texts are
 * assembled from OneItem, ItemListing and Names, whose line breaks matter, because positions and
 * many messages name lines.
 */
#include "check/config_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tessel/json.h"
#include "xml/xml_text_position.h"

namespace tessel::cli {
namespace {

// One line for each diagnostic, in the order given, so that comparing with "" shows there are none
// and a failed check prints them all. Hints are not part of the text.
std::string Listed(const ConfigCheck& check) {
  std::string all;
  for (const Diagnostic& d : check.diagnostics) {
    all += std::to_string(d.line) + ":" + std::to_string(d.column) +
           (d.severity == Severity::kError ? ": error: " : ": warning: ") + d.message + "\n";
  }
  return all;
}

// A case's text marks with '^' where its diagnostic points.
struct DiagnosticCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // Holds one '^', directly before the character the diagnostic points at. For an element that is
  // the first letter of its name, not the '<': "<^I>".
  std::string marked_xml;
  Severity severity;
  std::string contains;   // part of the message
  // Guards against extra findings. In "misspelt_attribute" it is 2, as "nmae" is ignored and the
  // "App" is then left without a "name".
  std::size_t count = 1;  // diagnostics in all
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of the
// bytes of the struct.
void PrintTo(const DiagnosticCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state of its own; each test gets one row of the table through GetParam().
class ConfigDiagnosticTest : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(ConfigDiagnosticTest, ReportsItWhereTheMarkIs) {
  const DiagnosticCase& c = GetParam();
  // A case whose mark was forgotten stops at the assertion below, before substr could throw on an
  // offset of npos + 1 or report a misleading position.
  const std::size_t mark = c.marked_xml.find('^');
  ASSERT_NE(mark, std::string::npos);
  // Taking out the mark moves the character after it to the mark's own offset: in "<^I>" the mark
  // is at 1, and in "<I>" so is the 'I'. The offset can therefore be used on `xml` unchanged.
  const std::string xml = c.marked_xml.substr(0, mark) + c.marked_xml.substr(mark + 1);
  const nimbo::internal::XmlTextPosition at = nimbo::internal::XmlPositionOf(xml, mark);
  ConfigCheck check = CheckMetaAppConfig(xml);
  // A text that does not parse belongs in the table of malformed files; its one parser error would
  // say nothing about the finding expected here.
  ASSERT_TRUE(check.well_formed) << Listed(check);
  // A wrong count does not end the test, so the search below still tells whether the expected
  // finding is among those listed.
  EXPECT_EQ(check.diagnostics.size(), c.count) << Listed(check);
  bool found = false;
  for (const Diagnostic& d : check.diagnostics) {
    // Severity, line, column and text have to agree in one and the same diagnostic; a match spread
    // over two findings does not count. Where a case expects several, the others may stand before
    // or after it.
    found = found || (d.severity == c.severity && d.line == at.line && d.column == at.column &&
                      d.message.find(c.contains) != std::string::npos);
  }
  EXPECT_TRUE(found) << "expected at " << at.line << ":" << at.column << ":\n" << Listed(check);
  // Also holds for the findings a case does not describe: an error beside an expected warning
  // makes this fail.
  EXPECT_EQ(check.HasErrors(), c.severity == Severity::kError);
}

// Each case wraps one item into <Cfg><G><K>...</K></G></Cfg>, item on line 2.
std::string OneItem(const std::string& item) {
  return "<Cfg><G><K>\n" + item + "\n</K></G></Cfg>";
}
// Together with kMeta this makes an item that draws no finding, so a case can spoil one thing at a
// time. A case with two items needs another id for the second, or the repeated id 1 is reported
// too.
const std::string kApp = "<App id='1' name='n'/>";
// Lists the single name "a". Two items of one app key that both use it make the second impossible
// to return, which is a finding of its own.
const std::string kMeta = "<MetaList><a/></MetaList>";
constexpr Severity kWarning = Severity::kWarning;
constexpr Severity kError = Severity::kError;

// An item on a line of its own with id `id` that lists `names`, marked or not.
std::string ItemListing(int id, const std::vector<std::string>& names, bool marked = false) {
  std::string item = std::string("\n<") + (marked ? "^" : "") + "I><App id='" + std::to_string(id) +
                     "' name='n'/><MetaList>";
  // Each name is written as an empty element, so it has to be a valid XML element name.
  for (const std::string& name : names) item += "<" + name + "/>";
  return item + "</MetaList></I>";
}
// Numbers start at 0 and no line break is added: Names("n", 17) gives <n0/> to <n16/> on one line.
std::string Names(const char* stem, int count) {
  std::string names;
  for (int i = 0; i < count; ++i) names += "<" + std::string(stem) + std::to_string(i) + "/>";
  return names;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigDiagnosticTest,
    ::testing::Values(
        DiagnosticCase{"item_without_app", OneItem("<^I>" + kMeta + "</I>"), kWarning,
                       "has no \"App\""},
        DiagnosticCase{"misspelt_metalist",
                       OneItem("<I>" + kApp + "\n<^Metalist><a/></Metalist>" + kMeta + "</I>"),
                       kWarning,
                       "element \"Metalist\" in an item is ignored (an item holds \"App\", "
                       "\"MetaList\" and \"ExMetaList\"); did you mean \"MetaList\"?"},
        DiagnosticCase{"misspelt_exmetalist",
                       OneItem("<I>" + kApp + kMeta + "<^ExMetalsit><b/></ExMetalsit></I>"),
                       kWarning, "did you mean \"ExMetaList\"?"},
        DiagnosticCase{"unknown_item_element", OneItem("<I>" + kApp + "<^Icon/>" + kMeta + "</I>"),
                       kWarning, "element \"Icon\" in an item is ignored (an item holds"},
        DiagnosticCase{"id_with_trailing_text",
                       OneItem("<I><App ^id='7a' name='n'/>" + kMeta + "</I>"), kWarning,
                       "\"id\" \"7a\" is not a whole number; it reads as 7"},
        DiagnosticCase{"empty_disptype",
                       OneItem("<I><App id='1' name='n'\n  ^disptype=''/>" + kMeta + "</I>"),
                       kWarning, "\"disptype\" \"\" is not a whole number; it reads as 0"},
        DiagnosticCase{"id_too_large",
                       OneItem("<I><App name='n' ^id='99999999999'/>" + kMeta + "</I>"), kWarning,
                       "does not fit a 32-bit number"},
        DiagnosticCase{"disptype_3",
                       OneItem("<I>\n<App id='1' name='n' ^disptype=\"3\"/>" + kMeta + "</I>"),
                       kWarning, "code handler"},
        DiagnosticCase{"name_twice_in_a_list",
                       OneItem("<I>" + kApp + "<MetaList><a/>\n<b/><^a/></MetaList></I>"), kWarning,
                       "\"a\" is listed twice in the MetaList"},
        DiagnosticCase{
            "name_twice_in_a_long_list",
            OneItem("<I>" + kApp + "<MetaList>" + Names("n", 17) + "\n<^n0/></MetaList></I>"),
            kWarning, "\"n0\" is listed twice in the MetaList"},
        DiagnosticCase{
            "name_twice_in_a_long_list_past_its_start",
            OneItem("<I>" + kApp + "<MetaList>" + Names("n", 20) + "\n<^n18/></MetaList></I>"),
            kWarning, "\"n18\" is listed twice in the MetaList"},
        DiagnosticCase{
            "name_twice_across_two_lists",
            OneItem("<I>" + kApp + "<MetaList><a/></MetaList>\n<MetaList><^a/></MetaList></I>"),
            kWarning, "\"a\" is listed twice"},
        DiagnosticCase{"name_twice_in_exmetalist",
                       OneItem("<I>" + kApp + kMeta + "<ExMetaList><x/>\n<^x/></ExMetaList></I>"),
                       kWarning, "\"x\" is listed twice in the ExMetaList"},
        DiagnosticCase{"same_id_twice",
                       OneItem("<I><App id='4' name='n'/>" + kMeta +
                               "</I>\n<^J><App id='+4' name='m'/><MetaList><b/></MetaList></J>"),
                       kWarning, "id 4 is also the id of the item at line 2"},
        // An item without an "id" reads as 0, but gives none to repeat.
        DiagnosticCase{"id_0_given_once",
                       OneItem("<I><^App name='n'/>" + kMeta +
                               "</I>\n<J><App id='0' name='m'/><MetaList><b/></MetaList></J>"),
                       kWarning, "\"App\" has no \"id\""},
        DiagnosticCase{"id_just_too_large",
                       OneItem("<I><App name='n' ^id='2147483648'/>" + kMeta + "</I>"), kWarning,
                       "does not fit a 32-bit number"},
        DiagnosticCase{"id_too_small",
                       OneItem("<I><App name='n' ^id='-2147483649'/>" + kMeta + "</I>"), kWarning,
                       "does not fit a 32-bit number"},
        DiagnosticCase{"id_far_too_small",
                       OneItem("<I><App name='n' ^id='-99999999999'/>" + kMeta + "</I>"), kWarning,
                       "does not fit a 32-bit number"},
        DiagnosticCase{"empty_metalist", OneItem("<^I>" + kApp + "<MetaList/></I>"), kWarning,
                       "no search can find this item: its MetaList is empty"},
        DiagnosticCase{"exmetalist_only",
                       OneItem("<^I>" + kApp + "<ExMetaList><a/></ExMetaList></I>"), kWarning,
                       "ExMetaList takes no part in searches"},
        DiagnosticCase{"two_apps",
                       OneItem("<I>" + kApp + "\n<^App id='2' name='m'/>" + kMeta + "</I>"),
                       kWarning, "the last one sets all five fields"},
        DiagnosticCase{"misspelt_attribute", OneItem("<I><App id='1' ^nmae='x'/>" + kMeta + "</I>"),
                       kWarning, "attribute \"nmae\" of \"App\" is ignored; did you mean \"name\"?",
                       2},
        DiagnosticCase{"attribute_in_another_case",
                       OneItem("<I><App id='1' name='n' ^View='x'/>" + kMeta + "</I>"), kWarning,
                       "did you mean \"view\"?"},
        DiagnosticCase{"misspelt_view",
                       OneItem("<I><App id='1' name='n' ^veiw='x'/>" + kMeta + "</I>"), kWarning,
                       "did you mean \"view\"?"},
        DiagnosticCase{"misspelt_des",
                       OneItem("<I><App id='1' name='n' ^dse='x'/>" + kMeta + "</I>"), kWarning,
                       "did you mean \"des\"?"},
        DiagnosticCase{"unknown_attribute",
                       OneItem("<I><App id='1' name='n' ^colour='x'/>" + kMeta + "</I>"), kWarning,
                       "attribute \"colour\" of \"App\" is ignored"},
        DiagnosticCase{"missing_id", OneItem("<I><^App name='n'/>" + kMeta + "</I>"), kWarning,
                       "\"App\" has no \"id\""},
        DiagnosticCase{"missing_name", OneItem("<I><^App id='1'/>" + kMeta + "</I>"), kWarning,
                       "\"App\" has no \"name\""},
        DiagnosticCase{"element_inside_app",
                       OneItem("<I><App id='1' name='n'><^Icon/></App>" + kMeta + "</I>"), kWarning,
                       "element <Icon> inside \"App\" is ignored"},
        // An item without its wrapper: the "App" becomes an item of its own.
        // One finding for the missing level, naming the fix, and none for
        // what it causes below (no "App", an empty list, ignored elements).
        DiagnosticCase{"app_directly_in_app_key", OneItem("<^App id='1' name='n'/>"), kWarning,
                       "an item element is missing: wrap <App> in <Item>...</Item> (top element > "
                       "group > app key > item); here each is read as an item of its own"},
        DiagnosticCase{"item_parts_of_several_items_in_app_key",
                       OneItem("<^App id='1' name='n'/>\n<MetaList><a/><b/></MetaList>\n"
                               "<App id='2' name='m'/><MetaList><c/></MetaList><ExMetaList/>"),
                       kWarning,
                       "an item element is missing: wrap <App>, <MetaList> and <ExMetaList> in "
                       "<Item>...</Item>"},
        DiagnosticCase{"list_as_group", "<Cfg>\n<^MetaList><a/></MetaList></Cfg>", kWarning,
                       "a group, an app key and an item are missing: put <MetaList> in "
                       "<Group><Key><Item>...</Item></Key></Group> (top element > group > app key "
                       "> item); here each is read as a group of its own"},
        DiagnosticCase{
            "app_as_app_key", "<Cfg><G>\n<^App><I/></App></G></Cfg>", kWarning,
            "an app key and an item are missing: put <App> in <Key><Item>...</Item></Key>"},
        // A wrapped item beside the stray parts keeps its own findings.
        DiagnosticCase{"stray_part_beside_an_item",
                       OneItem("<App id='1' name='n'/><I><^App name='m'/>" + kMeta + "</I>"),
                       kWarning, "\"App\" has no \"id\"", 2},
        // A misspelt part the item lacks: one finding, naming the fix and
        // what the part's absence does (which draws no finding of its own).
        DiagnosticCase{"misspelt_app_in_an_item_without_one",
                       OneItem("<I><^app id='1' name='n'/>" + kMeta + "</I>"), kWarning,
                       "element \"app\" in an item is ignored (an item holds \"App\", "
                       "\"MetaList\" and \"ExMetaList\"); did you mean \"App\"? Without an "
                       "\"App\", the item's id and disptype are 0 and its texts empty"},
        DiagnosticCase{"misspelt_metalist_in_an_item_without_one",
                       OneItem("<I>" + kApp + "<^metaList><a/></metaList></I>"), kWarning,
                       "did you mean \"MetaList\"? Without a \"MetaList\", no search can find "
                       "this item"},
        DiagnosticCase{"group_without_app_key", "<Cfg>\n<^G/></Cfg>", kWarning, "holds no app key"},
        DiagnosticCase{"app_key_without_item", "<Cfg><G>\n<^K/></G></Cfg>", kWarning,
                       "holds no item"},
        DiagnosticCase{"empty_top", "<^Cfg>text</Cfg>", kWarning, "holds no group"},
        DiagnosticCase{"dot_in_group_name",
                       "<Cfg>\n<^Chat.Room><K><I>" + kApp + kMeta + "</I></K></Chat.Room></Cfg>",
                       kWarning, "has a dot in its name"},
        DiagnosticCase{
            "item_no_query_can_return",
            OneItem("<I>" + kApp + kMeta + "</I>\n<^J><App id='2' name='m'/>" + kMeta + "</J>"),
            kWarning,
            "no query can return this item: every name it lists goes first to an "
            "earlier app of its app key (the item at line 2)"},
        DiagnosticCase{"item_behind_the_built_in_app",
                       "<Cfg><Global><NimboBrowser>\n<^I>" + kApp +
                           "<MetaList><OpenUrl/></MetaList></I></NimboBrowser></Global></Cfg>",
                       kWarning, "(the built-in browser app)"},
        // Each name is named by the item it goes to first, however many
        // items list another of its names before.
        DiagnosticCase{"blocked_by_another_item_for_each_name",
                       OneItem("<I>" + kApp + kMeta + "</I>" + ItemListing(11, {"a"}) +
                               ItemListing(12, {"a"}) + ItemListing(13, {"a"}) +
                               ItemListing(14, {"b"}) + ItemListing(15, {"a", "b"}, true)),
                       kWarning, "(the item at line 2, the item at line 6), whatever", 4},
        DiagnosticCase{
            "blockers_named_up_to_four",
            OneItem("<I>" + kApp + kMeta + "</I>" + ItemListing(16, {"b"}) +
                    ItemListing(17, {"c"}) + ItemListing(18, {"d"}) + ItemListing(19, {"e"}) +
                    ItemListing(20, {"a", "b", "c", "d", "e"}, true)),
            kWarning,
            "(the item at line 2, the item at line 3, the item at line 4, the item at "
            "line 5), whatever"},
        DiagnosticCase{"built_in_app_and_an_item_as_blockers",
                       "<Cfg><Global><NimboBrowser>" + ItemListing(21, {"b"}) +
                           ItemListing(22, {"OpenUrl", "b"}, true) +
                           "</NimboBrowser></Global></Cfg>",
                       kWarning, "(the built-in browser app, the item at line 2), whatever"},
        // The built-in app lives in one app key: elsewhere only items block.
        DiagnosticCase{"open_url_in_another_app_key_of_global",
                       "<Cfg><Global><Viewer>" + ItemListing(23, {"OpenUrl"}) +
                           ItemListing(24, {"OpenUrl"}, true) + "</Viewer></Global></Cfg>",
                       kWarning, "earlier app of its app key (the item at line 2), whatever"},
        DiagnosticCase{"name_with_dot_dot",
                       OneItem("<I><App id='1' ^name='../Evil'/>" + kMeta + "</I>"), kError,
                       "every request for this app is refused: its name \"../Evil\" has a "
                       "\"..\" segment"},
        DiagnosticCase{"name_with_colon",
                       OneItem("<I><App id='1' des='x'\n     ^name='c:evil'/>" + kMeta + "</I>"),
                       kError, "holds a ':'"},
        DiagnosticCase{"name_from_the_root",
                       OneItem("<I><App id='1' ^name='/etc/x'/>" + kMeta + "</I>"), kError,
                       "starts with '/'"}),
    [](const ::testing::TestParamInfo<DiagnosticCase>& info) {
      // Gives names such as Table/ConfigDiagnosticTest.ReportsItWhereTheMarkIs/empty_metalist, so
      // that a single case can be picked with a filter.
      return std::string(info.param.name);
    });

// Columns count characters, not bytes.
TEST(ConfigCheckTest, ColumnsCountCharacters) {
  // Each \xc3\xa9 is one character in two bytes. The backslash in the app name is also the
  // separator that makes its ".." a segment.
  ConfigCheck check = CheckMetaAppConfig(
      OneItem("<I><App des='\xc3\xa9t\xc3\xa9' id='1' name='a\\..'/>" + kMeta + "</I>"));
  // Has to stop the test on failure, since front() on an empty list is undefined.
  ASSERT_EQ(check.diagnostics.size(), 1u) << Listed(check);
  const Diagnostic& error = check.diagnostics.front();
  EXPECT_EQ(error.severity, Severity::kError);
  EXPECT_NE(error.message.find("has a \"..\" segment"), std::string::npos);
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.column, 26u);
}

// An item element may have any name: "Item" is a convention, and names
// that resemble it are as good as any other.
TEST(ConfigCheckTest, ItemElementNamesAreFree) {
  // Holds one item per line; the loop further down relies on the '\n' that ends each of them to
  // cut the text apart again.
  std::string items;
  std::size_t count = 0;
  // Ids count up from 1, so that no repeated id adds a finding to a file that must have none.
  auto add = [&](const std::string& name) {
    items += "<" + name + "><App id='" + std::to_string(++count) + "' name='n'/>" + kMeta + "</" +
             name + ">\n";
  };
  for (int i = 1; i <= 99; ++i) add("Item" + std::to_string(i));
  // Near misses of "Item" and unrelated names: a checker that offered a correction for them, as it
  // does for "Metalist", would fail the test.
  for (const char* name : {"Itme", "Items", "item", "I", "Entry"}) add(name);
  // Every item lists the same name: only the first can be returned, which
  // is another matter; each in an app key of its own.
  std::string xml = "<Cfg><G>\n";
  std::size_t start = 0;
  // Cuts out one item per turn and wraps it in K0, K1 and so on. The condition sets `end` before
  // the body reads it, and the loop ends when no line break is left, which is after the last item.
  for (std::size_t i = 0, end; (end = items.find('\n', start)) != std::string::npos; ++i) {
    xml += "<K" + std::to_string(i) + ">" + items.substr(start, end - start) + "</K" +
           std::to_string(i) + ">\n";
    start = end + 1;
  }
  xml += "</G></Cfg>";
  ConfigCheck check = CheckMetaAppConfig(xml);
  ASSERT_TRUE(check.well_formed) << Listed(check);
  // 99 numbered names and 5 others make 104 items, each of which must have been read as an item
  // and not passed over.
  EXPECT_EQ(check.item_count, count);
  EXPECT_EQ(Listed(check), "");
}

TEST(ConfigCheckTest, DiagnosticsComeInTheOrderOfTheFile) {
  ConfigCheck check = CheckMetaAppConfig(OneItem("<I><App id='1' name='n'/>" + kMeta +
                                                 "</I>\n<J><App id='2' name='m' veiw=''/>" + kMeta +
                                                 "</J>\n<L><App/>" + kMeta + "</L>"));
  ASSERT_TRUE(check.well_formed);
  std::vector<std::pair<std::size_t, std::size_t>> positions;
  // Pairs compare by line first and by column within a line, which is the order of the text.
  for (const Diagnostic& d : check.diagnostics) positions.emplace_back(d.line, d.column);
  // Equal neighbours pass, so two findings may share a position.
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << Listed(check);
  // Keeps the check above from passing on an empty or very short list.
  EXPECT_GE(positions.size(), 4u) << Listed(check);
}

TEST(ConfigCheckTest, RefusedAppNames) {
  // A ".." is refused only as a whole segment, between separators or at an end of the name, and
  // both '/' and '\' separate. A separator at the start and a ':' anywhere are refused as well.
  for (const char* refused : {"../x", "a/../b", "a\\..", "..", "/x", "\\x", "c:x", ":"}) {
    EXPECT_NE(RefusedAppNameReason(refused), "") << refused;
  }
  // The counterparts: dots inside a longer segment ("a..b", "..x", "..."), a single dot, inner
  // separators, one at the end, and the empty name.
  for (const char* fine : {"", "Notes", "a..b", "..x", "x..", "a/b", "a\\b", "x/", "./a", "..."}) {
    EXPECT_EQ(RefusedAppNameReason(fine), "") << fine;
  }
  // The length is given because a view made from the literal alone would end at the zero byte and
  // see just "a", which is accepted.
  EXPECT_NE(RefusedAppNameReason(std::string_view("a\0b", 3)), "");
}

TEST(ConfigCheckTest, CleanFileReportsWhatItRegisters) {
  // The group Share and its app key Notes are opened twice, to show that the second pair adds to
  // the first. The second item leaves out des, view and disptype, and the first has a space before
  // its id; neither may draw a finding.
  const std::string xml =
      "<?xml version='1.0' encoding='utf-8'?>\n"
      "<MetaAppConfig>\n"
      "  <Share>\n"
      "    <Notes>\n"
      "      <Item><App id=' 12' des='Notes &amp; more' name='Notes' view='main' disptype='1'/>\n"
      "        <MetaList><Share.url/><Share/></MetaList>\n"
      "        <ExMetaList><Extra/></ExMetaList></Item>\n"
      "    </Notes>\n"
      "  </Share>\n"
      "  <Share><Notes><Second><App "
      "id='13' name='Second'/><MetaList><Text/></MetaList></Second></Notes></Share>\n"
      "</MetaAppConfig>\n";
  ConfigCheck check = CheckMetaAppConfig(xml);
  ASSERT_TRUE(check.well_formed);
  EXPECT_EQ(Listed(check), "");
  EXPECT_EQ(check.item_count, 2u);
  EXPECT_EQ(toJson(*ConfigCheckReport(check, "f").find("groups")),
            "{\"Share\": {\"Notes\": ["
            "{\"des\": \"Notes & more\", \"disptype\": 1, \"exMetaList\": [\"Extra\"], \"id\": 12, "
            "\"line\": 5, \"metaList\": [\"Share.url\", \"Share\"], \"name\": \"Notes\", "
            "\"view\": \"main\"}, "
            "{\"des\": \"\", \"disptype\": 0, \"exMetaList\": [], \"id\": 13, \"line\": 10, "
            "\"metaList\": [\"Text\"], \"name\": \"Second\", \"view\": \"\"}]}}");
}

// Files that draw no finding at all.
TEST(ConfigCheckTest, QuietFiles) {
  // Varies nothing but the disptype, so a finding could come from that value alone.
  auto with_disptype = [](const char* disptype) {
    return OneItem("<I><App id='1' name='n' disptype='" + std::string(disptype) + "'/>" + kMeta +
                   "</I>");
  };
  // These stand close to the table's "disptype_3" and "item_behind_the_built_in_app" cases, which
  // do warn, and mark where those findings have to stop.
  const std::string quiet[] = {
      // Only disptype 3 is for a code handler.
      with_disptype("0"),
      with_disptype("2"),
      with_disptype("4"),
      with_disptype("-3"),
      // The built-in app takes "OpenUrl" in Global/NimboBrowser alone.
      "<Cfg><Other><NimboBrowser>" + ItemListing(25, {"OpenUrl"}) + "</NimboBrowser></Other></Cfg>",
      "<Cfg><Global><Viewer>" + ItemListing(26, {"OpenUrl"}) + "</Viewer></Global></Cfg>",
  };
  for (const std::string& xml : quiet) {
    ConfigCheck check = CheckMetaAppConfig(xml);
    EXPECT_TRUE(check.well_formed) << xml;
    EXPECT_EQ(Listed(check), "") << xml;
  }
}

// An app key without items registers nothing, and the report leaves it out.
TEST(ConfigCheckTest, ReportLeavesOutEmptyAppKeys) {
  // H holds nothing but an empty app key, so the group is left out as well, not shown as an empty
  // object. The file still counts as well-formed: an app key without items is a matter for a
  // warning.
  ConfigCheck check = CheckMetaAppConfig("<Cfg><G><Empty/><K>" + ItemListing(1, {"a"}) +
                                         "</K></G><H><AlsoEmpty/></H></Cfg>");
  ASSERT_TRUE(check.well_formed);
  EXPECT_EQ(toJson(*ConfigCheckReport(check, "f").find("groups")),
            "{\"G\": {\"K\": [{\"des\": \"\", \"disptype\": 0, \"exMetaList\": [], \"id\": 1, "
            "\"line\": 2, \"metaList\": [\"a\"], \"name\": \"n\", \"view\": \"\"}]}}");
}

TEST(ConfigCheckTest, LastAppDecidesEveryField) {
  // The second "App" gives only a view. Were the two merged, the item would keep id 7 and the name
  // "first".
  ConfigCheck check = CheckMetaAppConfig(
      "<C><G><K><I><App id='7' name='first'/><App "
      "view='v'/><MetaList><a/></MetaList></I></K></G></C>");
  const CheckedItem& item = check.groups.at("G").at("K").at(0);
  // An attribute missing from the last "App" falls back to 0 or an empty text, not to the value of
  // the "App" before it.
  EXPECT_EQ(item.id, 0);
  EXPECT_EQ(item.name, "");
  EXPECT_EQ(item.view, "v");
}

// The parser's message names the tags involved and points at the character
// where it stopped. The system's parser on Windows words and places its
// messages in its own way (under Wine, at times with no position): there the
// verdict is checked.
#if defined(_WIN32)
constexpr bool kLibxml2Messages = false;
#else
// Being a constant and not an #if around the checks, it lets the checks it turns off still compile
// on each platform.
constexpr bool kLibxml2Messages = true;
#endif

// With a hint, the position is that of the offending character, alike in
// every build; without one, the parser's own.
struct MalformedCase {
  // Used as the test's name in the same way as in DiagnosticCase, with the same limits on its
  // characters.
  const char* name;
  // A std::string and not a character pointer, since "zero_byte_inside" needs a text that goes on
  // after a zero byte.
  std::string xml;
  // Lines and columns count from 1, and columns count characters: in "bad_attribute_after_text"
  // two accented letters stand before the fault at column 10, each counted once.
  std::size_t line;
  std::size_t column;
  // Compared as a whole, not as a part of the message, and only where kLibxml2Messages is true.
  const char* message;
  // Left empty, it demands that the diagnostic has no hint, which is checked in every build.
  const char* hint = "";
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

class ConfigMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

// Shared by the cases with an undefined entity. The bytes \xC3\xA9 are the UTF-8 form of the
// character whose number, 233, the hint shows.
constexpr const char* kEntityHint =
    "XML defines only &amp;, &lt;, &gt;, &quot; and &apos;: write the character itself (the file "
    "is UTF-8), or its number, as \"&#233;\" for \"\xC3\xA9\"";

TEST_P(ConfigMalformedTest, GivesTheParsersMessageAndPosition) {
  const MalformedCase& c = GetParam();
  ConfigCheck check = CheckMetaAppConfig(c.xml);
  ASSERT_FALSE(check.well_formed);
  // A file that does not parse gives the parser's error alone; findings on the part read before
  // the fault must not appear beside it.
  ASSERT_EQ(check.diagnostics.size(), 1u);
  const Diagnostic& error = check.diagnostics.front();
  EXPECT_EQ(error.severity, Severity::kError);
  // Where the wording differs by platform, this is the one check on the message that remains.
  EXPECT_FALSE(error.message.empty());
  EXPECT_EQ(error.hint, c.hint);
  // A case without a hint has its position checked only under kLibxml2Messages; one with a hint is
  // held to it everywhere.
  if (kLibxml2Messages || !error.hint.empty()) {
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
  }
  if (kLibxml2Messages) {
    EXPECT_EQ(error.message, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigMalformedTest,
    ::testing::Values(
        MalformedCase{"empty", "", 1, 1, "Document is empty"},
        MalformedCase{"mismatched_end_tag", "<C>\n  <G></H>\n</C>", 2, 8,
                      "Opening and ending tag mismatch: G line 2 and H",
                      "<G>, opened at line 2, is still open: close it with </G> before </H>"},
        MalformedCase{"unclosed", "<C>\n<G>", 2, 4, "Premature end of data in tag G line 2",
                      "<G>, opened at line 2, is never closed: add </G>"},
        MalformedCase{"unclosed_before_white_space", "<C>\n  <G>\n  <H/>\n\n", 5, 1,
                      "Premature end of data in tag G line 2",
                      "<G>, opened at line 2, is never closed: add </G>"},
        MalformedCase{"left_open_before_an_end_tag", "<C>\n  <G>\n  <H/>\n</C>", 4, 3,
                      "Opening and ending tag mismatch: G line 2 and C",
                      "<G>, opened at line 2, is still open: close it with </G> before </C>"},
        // The '&' itself, not where the reference it starts breaks off.
        MalformedCase{"bare_ampersand_in_attribute",
                      "<C>\n  <G><App id=\"1\" view=\"https://example.org/s?q=a&long=b\"/></G>"
                      "</C>",
                      2, 49, "EntityRef: expecting ';'",
                      "a \"&\" starts a reference such as \"&lt;\": write \"&amp;\" for the "
                      "character itself"},
        MalformedCase{"bare_ampersand_at_value_end", "<C>\n<G a=\"x&\"/></C>", 2, 8,
                      "xmlParseEntityRef: no name",
                      "a \"&\" starts a reference such as \"&lt;\": write \"&amp;\" for the "
                      "character itself"},
        MalformedCase{"bare_ampersand_after_references", "<C>\n<G a=\"&amp;&#38;&#x26;&\"/></C>", 2,
                      23, "xmlParseEntityRef: no name",
                      "a \"&\" starts a reference such as \"&lt;\": write \"&amp;\" for the "
                      "character itself"},
        MalformedCase{"bare_ampersand_in_text", "<C>\n<G>Tom & Jerry</G></C>", 2, 8,
                      "xmlParseEntityRef: no name",
                      "a \"&\" starts a reference such as \"&lt;\": write \"&amp;\" for the "
                      "character itself"},
        MalformedCase{"lt_in_attribute", "<C>\n<G a='1' b='x<y'/></C>", 2, 14,
                      "Unescaped '<' not allowed in attributes values",
                      "a \"<\" cannot stand in an attribute value: write \"&lt;\""},
        // An earlier fault of another kind is the one reported.
        MalformedCase{"other_fault_first", "<C>\n<K a='1' a='2'/><G b='x&y'/></C>", 2, 10,
                      "Attribute a redefined"},
        // An entity XML does not define, named with the caret on it, in
        // text as in an attribute value (where the parser places the tag).
        MalformedCase{"undefined_entity_first", "<C>\n<G>&nope; &</G></C>", 2, 4,
                      "Entity 'nope' not defined", kEntityHint},
        MalformedCase{"undefined_entity_in_attribute",
                      "<C>\n<G><App des=\"M&eacute;t&eacute;o\"/></G></C>", 2, 15,
                      "Entity 'eacute' not defined", kEntityHint},
        MalformedCase{"bad_attribute_after_text", "<C>\n\xc3\xa9t\xc3\xa9 <G a=1/></C>", 2, 10,
                      "AttValue: \" or ' expected"},
        MalformedCase{"attribute_twice", "<C>\n<G a=\"1\" a=\"2\"/></C>", 2, 10,
                      "Attribute a redefined"},
        MalformedCase{"undeclared_entity", "<C>\n<G>&nope;</G></C>", 2, 4,
                      "Entity 'nope' not defined", kEntityHint},
        MalformedCase{"second_top_element", "<C/>\n<D/>", 2, 1,
                      "Extra content at the end of the document"},
        MalformedCase{"doctype", "<!DOCTYPE C>\n<C/>", 1, 1,
                      "a document type declaration is not accepted"},
        MalformedCase{"zero_byte_inside", std::string("<C>\n<G/>\0</C>", 13), 2, 5,
                      "not well-formed (invalid token)"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
      // Names need to be unique within this table only, as the suite's name stands before them.
      return std::string(info.param.name);
    });

// A CR, an LF and a CR LF pair each end one line, in the position of a
// finding, of a malformed file's error and in the lines that messages name.
TEST(ConfigCheckTest, EveryKindOfLineEndCounts) {
  // The same text is built with each line end and must give the same positions, so a CR LF counted
  // as two lines would show at once.
  for (const char* end : {"\n", "\r", "\r\n"}) {
    const std::string e = end;
    const std::string item = "<Cfg><G><K>" + e + "<I><App id='1' name='n'/>" + kMeta + "</I>" + e +
                             "<J><App id='1' name='m'/>" + kMeta + "</J>" + e;
    ConfigCheck check = CheckMetaAppConfig(item + "</K></G></Cfg>");
    ASSERT_TRUE(check.well_formed) << Listed(check);
    // The whole text is compared, which covers both places a line number appears: in front of the
    // finding and inside its message.
    EXPECT_EQ(Listed(check),
              "3:2: warning: id 1 is also the id of the item at line 2\n"
              "3:2: warning: no query can return this item: every name it lists goes first to an "
              "earlier app of its app key (the item at line 2), whatever the order of the names "
              "in a query\n")
        << "line end "
        << (e == "\n"   ? "LF"
            : e == "\r" ? "CR"
                        : "CR LF");
    ConfigCheck malformed = CheckMetaAppConfig(item + "</G></Cfg>");
    // Stops the test before front() if the list is empty.
    ASSERT_EQ(malformed.diagnostics.size(), 1u);
    // The system's reader on Windows (as Wine has it) reports line 1,
    // column 1 for any fault of a file whose lines end in a CR alone.
    if (!kLibxml2Messages && e == "\r") continue;
    const Diagnostic& error = malformed.diagnostics.front();
    EXPECT_EQ(error.line, 4u);
    EXPECT_EQ(error.column, 3u);
    // The line where <K> was opened is counted too; it is 1, since no line end comes before it.
    EXPECT_EQ(error.hint, "<K>, opened at line 1, is still open: close it with </K> before </G>");
    if (kLibxml2Messages) {
      EXPECT_EQ(error.message, "Opening and ending tag mismatch: K line 1 and G");
    }
  }
}

// The names of open elements stay right however many distinct names come
// after them (the parser reads names into dictionaries that it changes as
// they fill), in a well-formed document and in a mismatch's message.
TEST(ConfigCheckTest, OpenElementsKeepTheirNamesPastManyOthers) {
  // Makes 10,000 empty elements whose numbers start at `from`. The calls use 0, 10,000 and 20,000,
  // so the ranges do not overlap and no name comes twice.
  auto distinct = [](int from) {
    std::string names;
    for (int i = from; i < from + 10'000; ++i) names += "<n" + std::to_string(i) + " a='1'/>";
    return names;
  };
  const std::string head = "<C>\n<A>" + distinct(0) + "\n<B>" + distinct(10'000);
  // Closing B and then A after still more names works only if both names are intact. Such a file
  // draws findings of its own, so just well_formed is checked.
  ConfigCheck read = CheckMetaAppConfig(head + "</B>" + distinct(20'000) + "</A></C>");
  EXPECT_TRUE(read.well_formed) << Listed(read);
  // </X> matches nothing, which makes the checker name the element still open. That has to be B,
  // although many other names were read after it.
  ConfigCheck refused = CheckMetaAppConfig(head + "</X></A></C>");
  ASSERT_EQ(refused.diagnostics.size(), 1u);
  EXPECT_EQ(refused.diagnostics[0].hint,
            "<B>, opened at line 3, is still open: close it with </B> before </X>");
  if (kLibxml2Messages) {
    EXPECT_EQ(refused.diagnostics[0].message, "Opening and ending tag mismatch: B line 3 and X");
  }
}

// Documents are read 256 levels deep and refused past that, however deep,
// without recursion on their depth.
TEST(ConfigCheckTest, DeepDocumentsAreReadOrRefused) {
  // Builds the text in loops, so the test itself does not recurse either; for depth 2 it gives
  // "<a><a></a></a>".
  auto nested = [](int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
  };
  // The limit itself is still accepted; 257 below is the first depth refused.
  ConfigCheck read = CheckMetaAppConfig(nested(256));
  ASSERT_TRUE(read.well_formed) << Listed(read);
  // The first four levels are top element, group, app key and item. What lies deeper is inside
  // that one item and adds no further items.
  EXPECT_EQ(read.item_count, 1u);
  // One level past the limit, and a depth far beyond it.
  for (int depth : {257, 100000}) {
    ConfigCheck refused = CheckMetaAppConfig(nested(depth));
    ASSERT_FALSE(refused.well_formed) << depth;
    ASSERT_EQ(refused.diagnostics.size(), 1u) << depth;
    // Elsewhere the wording and position are the platform's own, so only the refusal and the
    // single diagnostic are checked there.
    if (!kLibxml2Messages) continue;
    const Diagnostic& error = refused.diagnostics.front();
    EXPECT_EQ(error.line, 1u);
    // Each "<a>" is three characters, so 256 of them fill columns 1 to 768 and the tag that is too
    // deep starts at 769. It is the same for both depths, as reading stops at the first element
    // past the limit.
    EXPECT_EQ(error.column, 3u * 256 + 1) << depth;
    EXPECT_EQ(error.message, "elements nested deeper than 256 levels");
  }
}

}  // namespace
}  // namespace tessel::cli
