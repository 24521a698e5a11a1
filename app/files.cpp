/*
 * Holds Windows file helpers. CURDIR queries the current directory and reduces it through
 * relay::CurrentDirectoryText; MEMOWRIT writes a whole file and then a 0x1A byte.
 */
#include "app/files.h"

#include "app/logic/fault_report.h"
#include "kit/win.h"

std::string CURDIR() {
  std::string dir(MAX_PATH, '\0');
  DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(dir.size()), dir.data());
  // A buffer that is too small makes the call return the size it needs, so the buffer is grown and
  // the query repeated once.
  if (n >= dir.size()) {
    dir.resize(n);
    n = GetCurrentDirectoryA(static_cast<DWORD>(dir.size()), dir.data());
  }
  // A failed query (0) or a second size miss leaves an empty text.
  dir.resize(n < dir.size() ? n : 0);
  return relay::CurrentDirectoryText(dir);
}

bool MEMOWRIT(const std::string& file, std::string_view text) {
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  const char eof = '\x1A';
  ok = WriteFile(h, &eof, 1, &written, nullptr) && written == 1 && ok;
  return CloseHandle(h) && ok;
}
