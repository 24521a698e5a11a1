/*
 * Tests MEMOWRIT and CURDIR on real files in a folder under the temp path. Folder makes that
 * folder, ignoring whether it already exists, and Read returns a file's bytes, or nullopt when it
 * can't be opened.
 */
#include "app/files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/win.h"

namespace {

std::string Folder() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp) + "relay-files-test";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// One read of at most 4096 bytes is enough for these files; out is cut to the count actually read.
std::optional<std::string> Read(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string out(4096, '\0');
  DWORD n = 0;
  ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &n, nullptr);
  CloseHandle(h);
  out.resize(n);
  return out;
}

}  // namespace

TEST(Files, MemowritReplacesTheFileWithTheTextAndOneEof) {
  std::string file = Folder() + "\\replace.log";
  ASSERT_TRUE(MEMOWRIT(file, "a much longer first text\r\n"));
  ASSERT_TRUE(MEMOWRIT(file, "second"));
  // Nothing of the longer first text remains: the file is replaced, not overwritten in place.
  EXPECT_EQ(Read(file), std::optional<std::string>("second\x1A"));
  ASSERT_TRUE(MEMOWRIT(file, ""));
  EXPECT_EQ(Read(file), std::optional<std::string>("\x1A"));
  DeleteFileA(file.c_str());
}

TEST(Files, MemowritLeavesAFileHeldOpenElsewhereAlone) {
  std::string file = Folder() + "\\held.log";
  // Sharing only reading, this handle keeps any other writer from opening the file.
  HANDLE held = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(held, "old", 3, &n, nullptr);
  EXPECT_FALSE(MEMOWRIT(file, "new"));
  CloseHandle(held);
  EXPECT_EQ(Read(file), std::optional<std::string>("old"));
  EXPECT_FALSE(MEMOWRIT(Folder() + "\\no such folder\\x.log", "new"));
  DeleteFileA(file.c_str());
}

TEST(Files, CurdirHasNoDriveAndNoOuterSeparators) {
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  std::string folder = Folder();
  ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  std::string want = folder.substr(3);  // "C:\..." without drive and first separator
  if (!want.empty() && want.back() == '\\') want.pop_back();
  EXPECT_EQ(CURDIR(), want);
  // At the root, CURDIR gives the empty string.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  EXPECT_EQ(CURDIR(), "");
  SetCurrentDirectoryA(saved);
}
