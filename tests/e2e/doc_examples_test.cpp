// Every shell example of the documents runs as shown. An example is a line
// "$ COMMAND" in an indented block, followed by the output it shows (standard
// error and output together) up to a blank line or the next "$ ". Rules of
// the documents that the comparison follows:
//   - "$ cat FILE" shows a file the next examples read: it is written (its
//     folders made), not run;
//   - tessel runs with "--data-dir /tmp/tessel-tour", which the tour leaves
//     out of the commands it shows, on the bundled example platform;
//   - a shown line "..." stands for the rest of the output, and "..." inside
//     a line for the middle of that line;
//   - an example that shows no output only has to succeed.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Example {
  int line = 0;  // of the "$ " line, 1-based
  std::string command;
  std::vector<std::string> shown;
};

std::size_t Indent(const std::string& line) {
  const std::size_t text = line.find_first_not_of(' ');
  return text == std::string::npos ? line.size() : text;
}

std::vector<Example> ExamplesIn(const fs::path& document) {
  std::ifstream in(document);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<Example> examples;
  bool fenced = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t indent = Indent(lines[i]);
    if (lines[i].compare(indent, 3, "```") == 0) fenced = !fenced;
    if (fenced || indent < 4 || lines[i].compare(indent, 2, "$ ") != 0) continue;
    Example example;
    example.line = static_cast<int>(i + 1);
    example.command = lines[i].substr(indent + 2);
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      const std::string& next = lines[j];
      if (next.find_first_not_of(' ') == std::string::npos || Indent(next) < indent ||
          next.compare(indent, 2, "$ ") == 0) {
        break;
      }
      example.shown.push_back(next.substr(indent));
    }
    examples.push_back(example);
  }
  return examples;
}

struct ShellRun {
  int status = -1;
  std::vector<std::string> lines;
};

ShellRun RunInShell(const std::string& command, const fs::path& folder, const fs::path& bin) {
  const std::string line = "cd '" + folder.string() + "' && PATH='" + bin.string() +
                           "':\"$PATH\" && export PATH && ( " + command + " ) 2>&1";
  ShellRun run;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string output;
  char chunk[4096];
  for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream text(output);
  for (std::string out; std::getline(text, out);) run.lines.push_back(out);
  return run;
}

bool LineMatches(const std::string& shown, const std::string& got) {
  const std::size_t dots = shown.find("...");
  if (dots == std::string::npos) return shown == got;
  const std::string head = shown.substr(0, dots);
  const std::string tail = shown.substr(dots + 3);
  return got.size() >= head.size() + tail.size() && got.compare(0, head.size(), head) == 0 &&
         got.compare(got.size() - tail.size(), tail.size(), tail) == 0;
}

bool OutputMatches(const std::vector<std::string>& shown, const std::vector<std::string>& got) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == "...") return true;
    if (i >= got.size() || !LineMatches(shown[i], got[i])) return false;
  }
  return shown.size() == got.size();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// The folder an example runs in: the source tree's files that the examples
// name, and a tessel that adds the tour's data folder.
fs::path MakeWorkFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("tessel-doc-examples-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder / "bin");
  for (const char* part : {"examples", "tests"}) {
    fs::create_directory_symlink(fs::path(TESSEL_SOURCE_DIR) / part, folder / part);
  }
  std::ofstream wrapper(folder / "bin" / "tessel");
  wrapper << "#!/bin/sh\n"
          << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0\" "
          << "exec '" << TESSEL_PROGRAM << "' --data-dir /tmp/tessel-tour \"$@\"\n";
  wrapper.close();
  fs::permissions(folder / "bin" / "tessel", fs::perms::owner_all, fs::perm_options::add);
  return folder;
}

class DocExamples : public ::testing::TestWithParam<std::string> {};

TEST_P(DocExamples, RunAsShown) {
  const fs::path document = fs::path(TESSEL_SOURCE_DIR) / GetParam();
  const std::vector<Example> examples = ExamplesIn(document);
  ASSERT_FALSE(examples.empty()) << document << " shows no example";
  std::string name = GetParam();
  for (char& c : name) c = (c == '/' || c == '.') ? '-' : c;
  const fs::path folder = MakeWorkFolder(name);
  for (const Example& example : examples) {
    const std::string where = std::string(GetParam()) + ":" + std::to_string(example.line);
    if (example.command.rfind("cat ", 0) == 0) {
      const fs::path shown_file = folder / example.command.substr(4);
      fs::create_directories(shown_file.parent_path());
      std::ofstream file(shown_file);
      for (const std::string& line : example.shown) file << line << '\n';
      continue;
    }
    const ShellRun run = RunInShell(example.command, folder, folder / "bin");
    if (example.shown.empty()) {
      EXPECT_EQ(run.status, 0) << where << ": " << example.command << "\n" << Joined(run.lines);
      continue;
    }
    EXPECT_TRUE(OutputMatches(example.shown, run.lines))
        << where << ": " << example.command << "\nshown:\n"
        << Joined(example.shown) << "got:\n"
        << Joined(run.lines);
  }
  fs::remove_all(folder);
}

// The documents, wherever a section moves: the Markdown files at the top of
// the tree, in docs/ and in each folder of tools/, those that show an
// example.
std::vector<std::string> DocumentsWithExamples() {
  const fs::path top(TESSEL_SOURCE_DIR);
  std::vector<fs::path> folders = {top, top / "docs"};
  for (const fs::directory_entry& tool : fs::directory_iterator(top / "tools")) {
    if (tool.is_directory()) folders.push_back(tool.path());
  }
  std::vector<std::string> found;
  for (const fs::path& folder : folders) {
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
      if (file.path().extension() == ".md" && !ExamplesIn(file.path()).empty()) {
        found.push_back(file.path().lexically_relative(top).generic_string());
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(DocExamplesFound, TheDocumentsThatShowExamples) {
  const std::vector<std::string> found = DocumentsWithExamples();
  for (const char* document : {"README.md", "tools/tessel/README.md", "docs/configuration.md"}) {
    EXPECT_NE(std::find(found.begin(), found.end(), document), found.end()) << document;
  }
}

INSTANTIATE_TEST_SUITE_P(, DocExamples, ::testing::ValuesIn(DocumentsWithExamples()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '/' || c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
