/*
 * Answers the host questions through the wide Windows calls and converts at the border, so callers
 * see UTF-8 whatever the code page is. The helpers at the top do the conversions and word system
 * errors; the functions below them keep no state of their own.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host_system/host_system.h"

// Older headers lack it; consoles before Windows 10 refuse it.
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace tessel::cli {

namespace {

// The first call only measures. A length of -1 makes the count include the ending zero, so 1 means
// an empty text and 0 a failure, and both return empty. One "é" measures 3 bytes and leaves 2
// after the pop.
std::string Utf8FromWide(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the zero the count included
  return text;
}

std::wstring WideFromUtf8(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
  wide.pop_back();
  return wide;
}

// The system allocates the buffer, hence LocalFree. A code without a message becomes "error" and
// its number. The line end and full stop are trimmed so the text can end a longer message.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Utf8FromWide(text) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

}  // namespace

std::filesystem::path ProgramFile() {
  // A cut-off name returns the full buffer size, so only a smaller length proves that it fitted;
  // otherwise the buffer doubles, from 260 to 520 and on, and the call is repeated.
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    if (length == 0) return {};
    if (length < file.size()) {
      file.resize(length);
      return file;
    }
    file.resize(file.size() * 2);
  }
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  // The array and its strings are one block, released by a single LocalFree once the arguments are
  // copied out.
  std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count),
                                                     &LocalFree);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide.get()[i]));
  return arguments;
}

std::string EnvironmentVariable(const char* name) {
  const wchar_t* value = _wgetenv(WideFromUtf8(name).c_str());
  return value != nullptr ? Utf8FromWide(value) : "";
}

bool StandardOutputIsTerminal() {
  return _isatty(_fileno(stdout)) != 0;
}

bool EnableTerminalColour() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails when output goes to a file or pipe, which therefore counts as no colour.
  if (output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) return false;
  // The new flag is added to the current mode, keeping the console's other settings.
  return SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void* LoadSharedLibrary(const std::filesystem::path& file, std::string& reason) {
  HMODULE library = LoadLibraryW(file.c_str());
  // Worded as dlerror words it: the file, then why.
  if (library == nullptr)
    reason = Utf8FromWide(file.c_str()) + ": " + SystemMessage(GetLastError());
  return reinterpret_cast<void*>(library);
}

void* FindExport(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeSharedLibrary(void* library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

bool SharedLibraryIsLoaded(const std::filesystem::path& file) {
  // Takes no reference on the library, so there is nothing to release.
  return GetModuleHandleW(file.c_str()) != nullptr;
}

}  // namespace tessel::cli
