/*
 * Starts a program on Windows, waits for it to end and returns its exit code. The arguments become
 * one quoted command line, since Windows passes a single string, and the environment becomes one
 * sorted block of wide strings. The three standard streams are opened here as inheritable file
 * handles and handed over in the startup record, so the child writes straight into the files.
 * Failure to open a file or to start the program throws std::runtime_error, and the handles opened
 * so far are closed on the way out.
 */
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <stdexcept>

#include "child_process.h"
#include "host_system/utf8_path.h"

namespace tessel::e2e {

namespace {

// UTF-8 and UTF-16 through the file-system library, as tessel converts paths.
std::wstring Wide(const std::string& text) {
  return cli::PathFromUtf8(text).wstring();
}

std::string Utf8(const std::wstring& wide) {
  return cli::Utf8Of(std::filesystem::path(wide));
}

// One argument as the C runtime's command-line reader takes it apart again:
// quoted, inner quotes escaped, and the backslashes before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  // Backslashes are counted and held back, because their meaning depends on what follows them. For
  // the argument a\"b the count is 1 at the quote, so 2 * 1 + 1 = 3 backslashes and the quote are
  // written: a\\\"b.
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// Win32 has two values for "no handle": CreateFileW fails with INVALID_HANDLE_VALUE, other calls
// with null.
struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle OpenInherited(const std::wstring& file, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable; without it the child could not use it as a standard stream.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE handle = CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + Utf8(file));
  return Handle(handle);
}

bool NameLess(const std::wstring& a, const std::wstring& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](wchar_t x, wchar_t y) { return std::towupper(x) < std::towupper(y); });
}

}  // namespace

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> entries;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return entries;
  // Each entry ends in a zero and an empty entry ends the block, so the step is the length plus
  // one.
  for (const wchar_t* e = block; *e != L'\0'; e += std::wcslen(e) + 1) {
    entries.push_back(Utf8(e));
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

int RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, const std::filesystem::path& in_file,
                    const std::filesystem::path& out_file, const std::filesystem::path& err_file) {
  std::wstring line;
  AppendQuoted(line, program.wstring());
  for (const std::string& a : args) {
    line += L' ';
    AppendQuoted(line, Wide(a));
  }
  // The block is sorted by name, letter case aside, as Windows expects.
  std::vector<std::wstring> entries;
  for (const std::string& e : env) entries.push_back(Wide(e));
  std::sort(entries.begin(), entries.end(), NameLess);
  std::wstring block;
  for (const std::wstring& e : entries) block += e + L'\0';
  block += L'\0';

  Handle in =
      OpenInherited(in_file.empty() ? L"NUL" : in_file.wstring(), GENERIC_READ, OPEN_EXISTING);
  Handle out = OpenInherited(out_file.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  Handle err = OpenInherited(err_file.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable line.data(). The flag for a
  // Unicode environment must go with a block of wide characters.
  if (!CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), nullptr,
                      &startup, &process)) {
    throw std::runtime_error("cannot start " + cli::Utf8Of(program));
  }
  Handle process_handle(process.hProcess);
  Handle thread_handle(process.hThread);
  // Asked before the process has ended, GetExitCodeProcess would give STILL_ACTIVE instead of the
  // exit code.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}

}  // namespace tessel::e2e
