#pragma once
#include <string>

// Information box with `text`, the title `title` and an OK button, owned by and modal to
// HDialog::OwnerNow() (the window active when it opens, normally the main window); returns once
// it is dismissed.
void MSGINFO(const std::string& text, const std::string& title);
