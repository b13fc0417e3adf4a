// `tessel explain` and `explain-action` through the built program: the same
// answer as the module's own search over the same registry, and the reasons
// it gives for every item it meets.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessel_runner.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// With 32-bit addresses a handler's identifier is its address.
constexpr bool kHandlerIdIsAnAddress = sizeof(void*) == 4;

// Two registrations that the cases below reach through the names only they bring in, "Late" and
// "Sticker". The first goes to Share / Notes, an app key the example platform already has, so it
// also covers adding to an existing one.
const char kRegistrations[] = R"([
  {"group": "Share", "appKey": "Notes", "des": "Late notes", "actions": ["Text", "Late"]},
  {"group": "Chat", "appKey": "Stickers", "des": "Send a sticker", "actions": ["Sticker", "Share"]}
])";

// Fixture that points the program at one platform folder and one data folder. A test that needs
// its own configuration reassigns `platform_` before its first run.
class Explain : public ::testing::Test {
 protected:
  // Folder options go in front of `args`, so the command, or further global options such as
  // --register and --no-config, can follow them. `platform_` is read at call time, which is why a
  // test may replace it.
  RunResult Run(std::vector<std::string> args) {
    std::vector<std::string> all = {"--platform-dir", platform_.string(), "--data-dir",
                                    data_.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunTessel(all);
  }

  // For runs that must succeed. The checks on status and standard error do not stop the test, so a
  // failing run is reported first; output that is not JSON then makes parse throw, which
  // GoogleTest also counts as a failure.
  Json RunJson(std::vector<std::string> args) {
    RunResult run = Run(std::move(args));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return Json::parse(run.out);
  }

  // The explained item at `position` of the visit to group/appKey.
  static Json ItemOf(const Json& explanation, const std::string& group, const std::string& app_key,
                     int position) {
    // The first matching visit wins, so an app key visited by two searches gives the items of the
    // earlier one. `position` indexes the array directly and must exist. Without a matching visit
    // the null below makes the caller's comparison fail.
    for (const Json& visit : explanation["visits"]) {
      if (visit["group"] == group && visit["appKey"] == app_key) return visit["items"][position];
    }
    return nullptr;
  }

  // GoogleTest builds a new fixture object for every test, so these initializers run again each
  // time and a reassigned `platform_` does not leak into the next test.
  fs::path platform_ = ExamplePlatformDir();
  fs::path data_ = ScratchDir("data");
};

// One query put to both commands, whose "found" and "result" must then agree.
struct SameAnswer {
  const char* name;
  std::vector<std::string> explain;  // the explain command and its arguments
  std::vector<std::string> search;   // the search that it explains
  // Runs both commands with --register and the JSON of kRegistrations. The default lets rows that
  // need no registrations leave it out.
  bool registrations = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const SameAnswer& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that Explain already has.
class ExplainAnswersLikeTheSearch : public Explain,
                                    public ::testing::WithParamInterface<SameAnswer> {};

TEST_P(ExplainAnswersLikeTheSearch, FoundAndResultAreTheSearchs) {
  const SameAnswer& c = GetParam();
  // Stays empty unless the case asks for registrations, and then `with` returns its arguments
  // unchanged.
  std::vector<std::string> before;
  if (c.registrations) {
    fs::path file = ScratchDir("register") / "register.json";
    WriteText(file, kRegistrations);
    before = {"--register", file.string()};
  }
  // Puts the --register option in front of the command, where the other global options stand. With
  // registrations, explain runs as: --platform-dir P --data-dir D --register FILE explain QUERY
  // --json.
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), before.begin(), before.end());
    return args;
  };
  std::vector<std::string> explain = with(c.explain);
  // Only explain needs the flag: the output of the search commands is parsed as JSON without it.
  explain.push_back("--json");
  Json explained = RunJson(explain);
  Json searched = RunJson(with(c.search));
  EXPECT_EQ(explained["found"], searched["found"]);
  // Where identifiers are addresses, the built-in app's handler differs between the two runs and
  // would fail the comparison. It is dropped from both sides, and just for items of type 3 with an
  // empty description, so other handlers are still compared.
  if (kHandlerIdIsAnAddress) {
    // explain's built-in browser app is tessel's own copy, at another address.
    for (Json* result : {&explained["result"], &searched["result"]}) {
      // A result that is not an array has no items to adjust; the comparison after the loop still
      // covers it.
      if (!result->is_array()) continue;
      for (Json& item : *result) {
        if (item["AppType"] == 3 && item["AppDes"] == "") item.erase("AppHanler");
      }
    }
  }
  EXPECT_EQ(explained["result"], searched["result"]);
}

// "Context" is a single object here; DescribesTheContextItems passes an array of them.
const char kShareQuery[] =
    R"({"Context": {"Type": "Share", "Value": {"Share": {"url": "https://example.org/"}}}})";
const char kFallbackQuery[] = R"([{"Url": 1}, {"Text": 1}])";
// The context names a group that does not exist, so an answer has to come from "Url", which stands
// outside "Context" and feeds the fallback search.
const char kMissQuery[] = R"({"Context": {"Type": "Nope", "Value": {"Text": "t"}}, "Url": "u"})";

// The last argument turns `name` into the suffix of the test name, so names must be unique and
// hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplainAnswersLikeTheSearch,
    ::testing::Values(
        SameAnswer{"context", {"explain", kShareQuery}, {"search", kShareQuery}},
        SameAnswer{"fallback", {"explain", kFallbackQuery}, {"search", kFallbackQuery}},
        SameAnswer{"context_misses_then_fallback", {"explain", kMissQuery}, {"search", kMissQuery}},
        SameAnswer{"nothing", {"explain", R"({"Nothing": 1})"}, {"search", R"({"Nothing": 1})"}},
        SameAnswer{"not_an_array", {"explain", "7"}, {"search", "7"}},
        SameAnswer{"registrations_after_the_file",
                   {"explain", R"([{"Text": 1}, {"Late": 1}, {"Share": 1}])"},
                   {"search", R"([{"Text": 1}, {"Late": 1}, {"Share": 1}])"},
                   true},
        SameAnswer{"action",
                   {"explain-action", R"({"Url": 1, "Text": 2})"},
                   {"search-action", R"({"Url": 1, "Text": 2})"}},
        SameAnswer{"action_one_app_key",
                   {"explain-action", "--app-key", "NimboBrowser", R"({"OpenUrl": "u"})"},
                   {"search-action", "--app-key", "NimboBrowser", R"({"OpenUrl": "u"})"}},
        SameAnswer{"action_without_members", {"explain-action", "[1]"}, {"search-action", "[1]"}},
        SameAnswer{"action_with_registrations",
                   {"explain-action", R"({"Sticker": 1})"},
                   {"search-action", R"({"Sticker": 1})"},
                   true}),
    [](const ::testing::TestParamInfo<SameAnswer>& info) { return std::string(info.param.name); });

// Uses a configuration of three items whose lists overlap just enough to give each of three
// outcomes: returned, beaten to a name, and nothing in common.
TEST_F(Explain, TellsWhyEachItemWasOrWasNotReturned) {
  platform_ = ScratchDir("platform");
  WriteText(platform_ / "NimboApp" / "MetaAppConfig.xml", R"(<MetaAppConfig><G><K>
    <Item><App id="1" name="First"/><MetaList><a/><b/></MetaList></Item>
    <Item><App id="2" name="Second"/><MetaList><a/></MetaList></Item>
    <Item><App id="3" name="Third"/><MetaList><c/></MetaList></Item>
  </K></G></MetaAppConfig>)");
  Json explained = RunJson({"explain", "--json", R"([{"a": 1}, {"b": 1}])"});
  // Fatal on a mismatch, because the checks that follow read the first visit.
  ASSERT_EQ(explained["visits"].size(), 1u) << explained.dump();
  EXPECT_EQ(explained["visits"][0]["search"], "fallback");
  EXPECT_EQ(explained["visits"][0]["names"], Json::parse(R"(["a", "b"])"));
  // The names are tried in query order. "First" lists both, takes "a" and is returned for it; "b"
  // is still compared, but the step says the item is already taken.
  EXPECT_EQ(ItemOf(explained, "G", "K", 0), Json::parse(R"({"position": 0, "id": 1,
      "name": "First", "metaList": ["a", "b"], "returned": true, "takenBy": "a",
      "compared": [{"name": "a", "step": "taken"}, {"name": "b", "step": "already taken"}]})"));
  // "Second" lists just "a", which position 0 has used up. That name therefore appears under
  // "takenFirst" and not under "compared", where "b" alone is left and is not in the item's list.
  EXPECT_EQ(ItemOf(explained, "G", "K", 1), Json::parse(R"({"position": 1, "id": 2,
      "name": "Second", "metaList": ["a"], "returned": false,
      "reason": "another item took the name first", "takenFirst": [{"name": "a", "position": 0}],
      "compared": [{"name": "b", "step": "not listed"}]})"));
  // "Third" lists only "c", which the query never mentions, so no other item is to blame.
  EXPECT_EQ(ItemOf(explained, "G", "K", 2)["reason"], "no common name");

  // The other order of names gets the second item too.
  Json reordered = RunJson({"explain", "--json", R"([{"b": 1}, {"a": 1}])"});
  // With "b" in front, "First" takes "b" and leaves "a" free for "Second".
  EXPECT_EQ(ItemOf(reordered, "G", "K", 1)["takenBy"], "a");

  // The same query as text. The checks look for fragments, so lines around them may change freely,
  // but the wording and line ends inside them may not.
  RunResult text = Run({"explain", R"([{"a": 1}, {"b": 1}])"});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("fallback search"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  G / K, names \"a\", \"b\"\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("returned: \"a\" took it; \"b\": already taken\n"), std::string::npos)
      << text.out;
  // The 0 is the zero-based position of the item that took the name, as in "takenFirst"; the
  // result list checked below counts from 1.
  EXPECT_NE(text.out.find("not returned: another item took the name first (\"a\" by 0)\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("not returned: no common name\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("result: 1 item\n  1. \"First\" (id 1)"), std::string::npos) << text.out;
}

// Three types that fail at different depths: an unknown group, a known group with an unknown app
// key, and a pair that exists. The part before the dot is the group and the part after it the app
// key.
TEST_F(Explain, DescribesTheContextItems) {
  Json explained = RunJson({"explain", "--json",
                            R"({"Context": [{"Type": "Shar", "Value": {"Text": "t"}},
                                            {"Type": "Share.Nope", "Value": {"Text": "t"}},
                                            {"Type": "Share.Notes", "Value": {"Text": "t"}}]})"});
  // The whole array is compared, so absent members count too: an unknown group has no
  // "appKeyFound", and "Nope" gets no "didYouMean". A type without a dot has an empty app key,
  // which the text form calls "every app key".
  EXPECT_EQ(explained["context"], Json::parse(R"([
      {"type": "Shar", "group": "Shar", "appKey": "", "names": ["Text"], "groupFound": false,
       "didYouMean": "Share"},
      {"type": "Share.Nope", "group": "Share", "appKey": "Nope", "names": ["Text"],
       "groupFound": true, "appKeyFound": false},
      {"type": "Share.Notes", "group": "Share", "appKey": "Notes", "names": ["Text"],
       "groupFound": true, "appKeyFound": true}])"));
  // The two types that miss cause no visit, so the single visit belongs to the third.
  ASSERT_EQ(explained["visits"].size(), 1u);
  EXPECT_EQ(explained["visits"][0]["appKey"], "Notes");

  RunResult text = Run({"explain", R"({"Context": {"Type": "Shar", "Value": {"Text": "t"}}})"});
  EXPECT_NE(text.out.find("context item \"Shar\": group \"Shar\", every app key, names \"Text\": "
                          "no such group; did you mean \"Share\"?\n"),
            std::string::npos)
      << text.out;
}

// Why an app does not show up, as people get it wrong: a name in the wrong
// case or mistyped, a group or app key misspelt, a query without names.
// Each case: the explanation at a JSON pointer, and a line of the text.
struct WhyNotCase {
  const char* name;
  std::vector<std::string> args;
  // Where in the --json output to look, so that a case can check one detail and ignore the rest.
  const char* pointer;
  // Parsed before the comparison, so spacing and the order of members do not matter, while a
  // missing or extra member does.
  const char* json;
  // Matched together with the line break after it: it must reach the end of its line but may start
  // in the middle, as the one beginning with "; did you mean" does.
  const char* line;
};

void PrintTo(const WhyNotCase& c, std::ostream* os) {
  *os << c.name;
}

class ExplainWhyNot : public Explain, public ::testing::WithParamInterface<WhyNotCase> {};

TEST_P(ExplainWhyNot, SaysWhatHappenedAndWhatWasMeant) {
  const WhyNotCase& c = GetParam();
  platform_ = ScratchDir("platform");
  // Every case shares this configuration. The third item spells its list "metaList", and the case
  // item_with_an_empty_meta_list expects it to count as having no names. "Text" is listed in Tools
  // / Editor but nowhere in Media, which the cases about other groups rely on.
  WriteText(platform_ / "NimboApp" / "MetaAppConfig.xml", R"(<MetaAppConfig>
  <Tools><Editor>
    <Item><App id="1" name="Pad"/><MetaList><Text/></MetaList></Item>
    <Item><App id="2" name="Counter"/><MetaList><Text/><Words/></MetaList></Item>
    <Item><App id="4" name="Blank"/><metaList><Text/></metaList></Item>
  </Editor></Tools>
  <Media><Player>
    <Item><App id="3" name="Player"/><MetaList><Duration/><File/></MetaList></Item>
  </Player></Media>
</MetaAppConfig>)");
  std::vector<std::string> args = c.args;
  args.push_back("--json");
  const Json explained = RunJson(args);
  // at() throws when the pointer leads nowhere, so a member that has gone missing fails the test
  // instead of comparing as null.
  EXPECT_EQ(explained.at(Json::json_pointer(c.pointer)), Json::parse(c.json)) << explained.dump();
  // Runs `c.args` and not `args`, which by now ends in --json.
  const RunResult text = Run(c.args);
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find(std::string(c.line) + "\n"), std::string::npos) << text.out;
  // One branch, never the either/or of both.
  EXPECT_EQ(text.out.find(", or no app key"), std::string::npos) << text.out;
}

// Leading spaces in the expected lines are part of the match and pin the indentation of the text.
// Two rows may share a query, as the two for a mistyped group do, since a row checks just one
// pointer and one line.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplainWhyNot,
    ::testing::Values(
        WhyNotCase{
            "name_in_another_case",
            {"explain", R"({"Context": {"Type": "Tools", "Value": {"text": "hi"}}})"},
            "/visits/0/items/0/nearMisses",
            R"([{"name": "text", "didYouMean": "Text"}])",
            R"(      not returned: no common name; did you mean "Text"? (the search has "text"))"},
        WhyNotCase{
            "name_mistyped_beside_a_taken_one",
            {"explain", R"({"Context": {"Type": "Tools", "Value": {"Text": 1, "Wrods": 2}}})"},
            "/visits/0/items/1",
            R"({"position": 1, "id": 2, "name": "Counter", "metaList": ["Text", "Words"],
                       "returned": false, "reason": "another item took the name first",
                       "takenFirst": [{"name": "Text", "position": 0}],
                       "compared": [{"name": "Wrods", "step": "not listed"}],
                       "nearMisses": [{"name": "Wrods", "didYouMean": "Words"}]})",
            R"(; did you mean "Words"? (the search has "Wrods"))"},
        // The query's group lists none of its names: the app keys that do.
        WhyNotCase{"names_listed_in_another_group",
                   {"explain", R"({"Context": {"Type": "Media", "Value": {"Text": "hi"}}})"},
                   "/context/0/listedElsewhere",
                   R"([{"name": "Text", "appKeys": [{"group": "Tools", "appKey": "Editor"}]}])",
                   R"(  no app key of group "Media" lists these names; "Text" is listed by )"
                   R"(Tools / Editor)"},
        WhyNotCase{"names_listed_in_another_app_key",
                   {"explain", R"({"Context": {"Type": "Media.Player", "Value": {"Words": 1}}})"},
                   "/context/0/listedElsewhere/0/appKeys",
                   R"([{"group": "Tools", "appKey": "Editor"}])",
                   R"(  app key "Player" of group "Media" lists none of them; "Words" is listed )"
                   R"(by Tools / Editor)"},
        WhyNotCase{"item_with_an_empty_meta_list",
                   {"explain", R"({"Context": {"Type": "Tools", "Value": {"Text": 1}}})"},
                   "/visits/0/items/2/metaList",
                   "[]",
                   R"(    2: "Blank" (id 4), MetaList empty)"},
        WhyNotCase{
            "group_mistyped",
            {"explain", R"({"Context": {"Type": "Tool", "Value": {"Text": "hi"}}})"},
            "/context/0/didYouMean",
            R"("Tools")",
            R"(  no app key was visited: no context item names a group or app key that exists)"},
        WhyNotCase{
            "group_mistyped_in_the_text",
            {"explain", R"({"Context": {"Type": "Tool", "Value": {"Text": "hi"}}})"},
            "/searches/0/reason",
            R"("no group or app key")",
            R"(context item "Tool": group "Tool", every app key, names "Text": no such group; did you mean "Tools"?)"},
        WhyNotCase{"app_key_mistyped",
                   {"explain", R"({"Context": {"Type": "Tools.Edtor", "Value": {"Text": 1}}})"},
                   "/context/0/didYouMean",
                   R"("Editor")",
                   R"(context item "Tools.Edtor": group "Tools", app key "Edtor", names "Text": )"
                   R"(no such app key in the group; did you mean "Editor"?)"},
        WhyNotCase{"action_name_in_another_case",
                   {"explain-action", R"({"duration": 5})"},
                   "/searches/0",
                   R"({"search": "action", "visited": 0,
                       "reason": "no app key lists any of the names",
                       "names": [{"name": "duration", "appKeys": [], "didYouMean": "Duration"}]})",
                   R"(    "duration": no app key lists it; did you mean "Duration"?)"},
        WhyNotCase{"action_names_listed_and_not",
                   {"explain-action", R"({"File": 1, "Zzz": 2})"},
                   "/searches/0/names",
                   R"([{"name": "File", "appKeys": [{"group": "Media", "appKey": "Player"}]},
                       {"name": "Zzz", "appKeys": []}])",
                   R"(    "File": listed by Media / Player)"},
        WhyNotCase{
            "action_app_key_mistyped",
            {"explain-action", "--app-key", "Playr", R"({"Duration": 5})"},
            "/searches/0/didYouMean",
            R"("Player")",
            R"(  no app key was visited: no group holds app key "Playr"; did you mean "Player"?)"},
        WhyNotCase{"query_without_meta_names",
                   {"explain", "[]"},
                   "/searches",
                   R"([{"search": "context", "visited": 0, "reason": "no context items"},
                       {"search": "fallback", "visited": 0, "reason": "no meta names",
                        "names": []}])",
                   "  no app key was visited: the query gives no meta names"},
        WhyNotCase{
            "context_value_without_meta_names",
            {"explain", R"({"Context": {"Type": "Tools", "Value": 5}})"},
            "/searches/0/reason",
            R"("no meta names")",
            R"(context item "Tools": group "Tools", every app key, names none: its "Value" gives no meta names)"}),
    [](const ::testing::TestParamInfo<WhyNotCase>& info) { return std::string(info.param.name); });

// A name that many app keys list: the first few are named, the rest counted;
// a group that lists a name draws no such line.
TEST_F(Explain, NamesAFewAppKeysListingTheNamesAndCountsTheRest) {
  platform_ = ScratchDir("platform");
  std::string config = "<C>";
  // Builds groups G0 to G5, each with one app key K whose item lists "Text": six app keys, two
  // more than the explanation names.
  for (int g = 0; g < 6; ++g) {
    config += "<G" + std::to_string(g) + "><K><I><App id='" + std::to_string(g) +
              "' name='n'/><MetaList><Text/></MetaList></I></K></G" + std::to_string(g) + ">";
  }
  // The group "Other" exists and has an app key, but lists only "Url". A query for "Text" in it
  // therefore finds the group and still has to point elsewhere.
  WriteText(platform_ / "NimboApp" / "MetaAppConfig.xml", config + "<Other><K><I><App/>" +
                                                              "<MetaList><Url/></MetaList></I></K>"
                                                              "</Other></C>");
  const Json explained =
      RunJson({"explain", "--json", R"({"Context": {"Type": "Other", "Value": {"Text": 1}}})"});
  const Json& elsewhere = explained["context"][0]["listedElsewhere"][0];
  // Of the six app keys that list "Text", four are named and the other two are only counted: 4 + 2
  // = 6.
  EXPECT_EQ(elsewhere["appKeys"].size(), 4u) << explained.dump();
  EXPECT_EQ(elsewhere["moreAppKeys"], 2);
  const RunResult text =
      Run({"explain", R"({"Context": {"Type": "Other", "Value": {"Text": 1}}})"});
  EXPECT_NE(text.out.find(R"("Text" is listed by G0 / K, G1 / K, G2 / K, G3 / K and 2 more)"),
            std::string::npos)
      << text.out;
  // The same name asked of G1, which lists it itself. The other five groups list it as well, yet
  // no pointer to them may appear.
  const Json listed =
      RunJson({"explain", "--json", R"({"Context": {"Type": "G1", "Value": {"Text": 1}}})"});
  EXPECT_FALSE(listed["context"][0].contains("listedElsewhere")) << listed.dump();
}

TEST_F(Explain, TheBuiltInAppComesFirstAndNoConfigLeavesOnlyIt) {
  // --no-config is a global option and so precedes the command. The platform folder is still
  // passed, but the single visit below shows that nothing from its configuration takes part.
  Json explained = RunJson({"--no-config", "explain-action", "--json", R"({"OpenUrl": "u"})"});
  ASSERT_EQ(explained["visits"].size(), 1u);
  EXPECT_EQ(explained["visits"][0]["group"], "Global");
  EXPECT_EQ(explained["visits"][0]["appKey"], "NimboBrowser");
  EXPECT_EQ(explained["result"][0]["AppType"], 3);
  // The identifier is predictable only where it is not an address; with 32-bit pointers its value
  // depends on where the handler lies in memory, so it goes unchecked.
  if (!kHandlerIdIsAnAddress) {
    EXPECT_EQ(explained["result"][0]["AppHanler"], 1);
  }
}

TEST_F(Explain, BadInputIsRefused) {
  // Three kinds of refusal: a query that is not valid JSON, an option without its value, and no
  // query at all. The first element spells out its type because the loop cannot deduce one from
  // bare braces.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"explain", "{"}, {"explain-action", "--app-key"}, {"explain"}}) {
    RunResult run = Run(args);
    EXPECT_EQ(run.exit_code, 2) << args.front();
    EXPECT_EQ(run.out, "");
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(run.err.rfind("tessel: ", 0), 0u) << run.err;
  }
  // Unlike the explain-action call above, this one lacks a query and must still succeed, because
  // help was asked for.
  RunResult help = Run({"explain-action", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--app-key"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace tessel::e2e
