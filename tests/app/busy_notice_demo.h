// Starting and reading tests/app/busy_notice_demo.exe for the busy notice scenarios.
#pragma once
#include <string>

#include "tests/kit/demo.h"

namespace notice_demo {

// The demo's controls, in creation order, and the busy notice's label.
enum : int { kConectar = 34000, kFechar };
inline constexpr int kNoticeLabel = 34000;
inline const std::string kTitle = "Busy notice demo";
inline const std::string kNoticeTitle = "Processando...";
inline const std::string kNoticeText = "Aguarde, Conectando...";

// Started and active, ready for keyboard input.
inline demo::Demo Start(const std::string& args = "") { return demo::Launch("busy_notice_demo.exe", kTitle, args); }

}  // namespace notice_demo
