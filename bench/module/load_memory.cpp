// Where the memory of a configuration load goes: generated files of 100,000
// and 1,000,000 items (or the sizes given as arguments) are loaded stage by
// stage, each stage in a process of its own, so that its peak resident set
// is its own. For each stage: the peak RSS, and at its end the RSS and the
// live heap (glibc's mallinfo2: what malloc and operator new hold, pages
// never touched included), each also over the file's bytes.
//
//   read   the file's bytes through the platform's file object
//   parse  read, then the XML library's parse, the bytes freed after it
//   walk   parse, then a borrowed handle for every element, as a client
//          walking the whole tree takes them (the handles live with the tree)
//   init   xnTesselInit through the module's exports: the whole load; its
//          live heap is what stays (the registry)
//
//   build/bin/load_memory [ITEMS...]

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "generated_config.h"
#include "host_system/module_library.h"
#include "nimbo/vrk_xml.h"
#include "nimbo/zy_convert.h"
#include "nimbo/zy_file.h"
#include "nimbo/zy_fs.h"
#include "nimbo_control/control.h"

namespace {

namespace fs = std::filesystem;

double Megabytes(double bytes) {
  return bytes / (1024.0 * 1024.0);
}

std::size_t LiveHeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::size_t ResidentBytes() {
  std::size_t pages = 0;
  std::size_t resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%zu %zu", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// What a stage reports of its end, to the parent.
void PrintEnd() {
  std::printf("%zu %zu\n", ResidentBytes(), LiveHeapBytes());
}

enum class Stage { kNothing, kRead, kParse, kWalk, kInit };

// The file's bytes through the platform, as the loader reads them.
IZyBuffer* ReadConfig() {
  CZyStringW path = Util::Convert::Utf8ToWS(nimbo::control::kConfigAliasPath, -1);
  IZyFile* file = nullptr;
  FS::CreateFileW(path, ZY_FILE_OPEN_READ, &file);
  if (file == nullptr) return nullptr;
  IZyBuffer* buffer = nullptr;
  file->ReadAll(&buffer);
  file->Release();
  return buffer;
}

// Every element's borrowed handle, depth first without recursion.
std::size_t WalkAll(HVRKXMLTAG top) {
  std::size_t elements = 0;
  std::vector<HVRKXMLTAG> pending{top};
  while (!pending.empty()) {
    HVRKXMLTAG tag = pending.back();
    pending.pop_back();
    ++elements;
    for (int i = 0, n = vrkGetXMLTagSubTagCount(tag); i < n; ++i) {
      pending.push_back(vrkGetXMLTagSubTag(tag, i, VRK_XML_BORROWED));
    }
  }
  return elements;
}

// Runs the stage and prints its live heap; false on failure.
bool RunStage(Stage stage) {
  if (stage == Stage::kNothing) {
    PrintEnd();
    return true;
  }
  if (stage == Stage::kInit) {
    tessel::cli::ModuleLibrary module(TESSEL_MODULE_PATH);
    if (!module.Exports().tessel_init()) return false;
    PrintEnd();
    return true;
  }
  IZyBuffer* buffer = ReadConfig();
  if (buffer == nullptr) return false;
  if (stage == Stage::kRead) {
    PrintEnd();
    buffer->Release();
    return true;
  }
  const std::uint8_t* bytes = nullptr;
  std::uint32_t length = 0;
  buffer->GetBuffer(&bytes);
  buffer->GetLength(&length);
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  const int parsed = vrkParserXMLBuffer(parser, bytes, length, VRK_XML_UTF8);
  buffer->Release();
  if (parsed == 0) return false;
  if (stage == Stage::kWalk && WalkAll(vrkGetParserXML(parser, VRK_XML_BORROWED)) == 0) {
    return false;
  }
  PrintEnd();
  vrkDeleteXMLParser(parser);
  return true;
}

struct Measured {
  bool ok = false;
  double peak_rss = 0;  // bytes
  double rss = 0;       // bytes, at the stage's end
  double live = 0;      // bytes, at the stage's end
};

// The stage in a child process: its peak RSS from the kernel, its live heap
// from what it prints.
Measured InChild(Stage stage, const fs::path& folder) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(channel[0]);
    dup2(channel[1], STDOUT_FILENO);
    nimbo::control::Reset();
    nimbo::control::SetAliasFolder("platformmisc:", folder.string());
    const bool ok = RunStage(stage);
    std::fflush(stdout);
    _exit(ok ? 0 : 1);
  }
  close(channel[1]);
  std::string printed;
  char chunk[64];
  for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;) printed.append(chunk, got);
  close(channel[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {};
  }
  Measured measured;
  measured.ok = true;
  measured.peak_rss = static_cast<double>(usage.ru_maxrss) * 1024.0;
  char* rest = nullptr;
  measured.rss = std::strtod(printed.c_str(), &rest);
  measured.live = std::strtod(rest, nullptr);
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100'000, 1'000'000};
  std::printf("%9s %8s %6s %9s %6s %9s %6s %9s %6s\n", "items", "file MB", "stage", "peak MB",
              "/file", "RSS MB", "/file", "heap MB", "/file");
  for (int items : sizes) {
    // Written by a child, so that the text is never in this process.
    fs::path folder;
    if (const pid_t child = fork(); child == 0) {
      tessel::bench::GeneratedConfigFolder(items);
      _exit(0);
    } else if (child > 0) {
      waitpid(child, nullptr, 0);
    }
    folder = tessel::bench::GeneratedConfigFolder(items);
    const double file = static_cast<double>(fs::file_size(folder / "NimboApp/MetaAppConfig.xml"));
    const Measured base = InChild(Stage::kNothing, folder);
    const struct {
      Stage stage;
      const char* name;
    } stages[] = {{Stage::kRead, "read"},
                  {Stage::kParse, "parse"},
                  {Stage::kWalk, "walk"},
                  {Stage::kInit, "init"}};
    for (const auto& [stage, name] : stages) {
      const Measured m = InChild(stage, folder);
      if (!m.ok) {
        std::printf("%9d %8.1f %6s failed\n", items, Megabytes(file), name);
        continue;
      }
      // The RSS of a process that does nothing, taken off.
      const double peak = m.peak_rss - base.peak_rss;
      const double rss = m.rss - base.rss;
      std::printf("%9d %8.1f %6s %9.1f %6.2f %9.1f %6.2f %9.1f %6.2f\n", items, Megabytes(file),
                  name, Megabytes(peak), peak / file, Megabytes(rss), rss / file, Megabytes(m.live),
                  m.live / file);
    }
  }
  return 0;
}
