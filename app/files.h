#pragma once
#include <string>
#include <string_view>

// The current directory of the current drive, as the platform gives it, without its drive letter
// and without one leading and one trailing separator: empty at the root of a drive.
std::string CURDIR();

// Creates or truncates `file` (read and write, no sharing, normal attributes), writes `text`
// unchanged and then one byte 0x1A, also after a short write, and closes it. False when the file
// could not be opened so; then nothing is written.
bool MEMOWRIT(const std::string& file, std::string_view text);
