// HEdit in this process, without input: the binding, SetText, GetText and Refresh on live
// controls, and the dialog's one focus move.
#include "kit/edit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/main_window_fields.h"
#include "kit/dialog.h"
#include "kit/font.h"

namespace {

std::string WindowText(HWND hwnd) {
  char buf[256];
  int n = GetWindowTextA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

std::shared_ptr<HDialog> NewDialog() {
  return HDialog::New({.style = WS_POPUP | WS_CAPTION,
                       .width = 265,
                       .height = 390,
                       .title = "edit binding test",
                       .font = HFont::Add("", 0, -13, 400),
                       .lExitOnEnter = false,
                       .lExitOnEsc = false});
}

// Each mismatch between the starting value and the binding is refused with std::invalid_argument:
// a text value with a number binding, a number with a text binding, and a null text binding. The
// dialog's control list stays empty, so no refused field is left behind.
TEST(EditBinding, NewNeedsABindingOfTheStartingValuesType) {
  auto dialog = NewDialog();
  std::string text;
  long long number = 0;
  EXPECT_THROW(HEdit::New({.value = std::string("x"), .bound = &number}), std::invalid_argument);
  EXPECT_THROW(HEdit::New({.value = 5LL, .bound = &text}), std::invalid_argument);
  EXPECT_THROW(HEdit::New({.value = std::string("x"), .bound = static_cast<std::string*>(nullptr)}),
               std::invalid_argument);
  EXPECT_TRUE(dialog->aControls().empty());
}

// With no binding, the field keeps its value itself. Refresh drops trailing blanks ("second line
// " becomes "second line"), and a number is right-aligned in ten characters (12 becomes eight
// blanks and "12").
TEST(EditBinding, AFieldWithoutABindingKeepsItsValueItself) {
  auto dialog = NewDialog();
  HEdit* box =
      HEdit::New({.value = std::string("first"), .style = ES_MULTILINE | ES_READONLY, .width = 200, .height = 60});
  HEdit* number = HEdit::New({.value = 7LL, .y = 70, .width = 100, .height = 24});
  box->SetText(std::string("second line  "));
  number->SetText(12LL);
  box->Refresh();
  number->Refresh();
  EXPECT_EQ(box->GetText(), "second line");
  EXPECT_EQ(number->GetText(), "        12");
}

TEST(EditBinding, SetTextWritesTheValueRefreshShowsItAndOnlyTheBoundValueKeepsWhatIsNotShown) {
  std::string address = fields::kStartAddress;  // before the dialog: the bindings outlive its window
  long long port = fields::kStartPort;
  std::string results;
  auto dialog = NewDialog();
  HEdit* ip = HEdit::New(fields::Field(fields::kAddress, address));
  HEdit* porta = HEdit::New(fields::Field(fields::kPort, port));
  HEdit* box = HEdit::New(fields::ResultsBox(results));
  dialog->Activate(true);
  ASSERT_TRUE(dialog->handle());
  EXPECT_EQ(WindowText(ip->handle()), "127.0.0.1");
  EXPECT_EQ(WindowText(porta->handle()), "      1001");
  EXPECT_EQ(WindowText(box->handle()), "");

  // The 20-byte text holds a zero byte. The bound string keeps all 20 bytes, while GetText and the
  // window stop at the zero byte after 12 characters.
  box->SetText(std::string("Retorno: 1  \0oculto", 20));
  EXPECT_EQ(results, std::string("Retorno: 1  \0oculto", 20));
  EXPECT_EQ(box->GetText(), "Retorno: 1  ");
  EXPECT_EQ(WindowText(box->handle()), "Retorno: 1  ");
  box->Refresh();  // the blanks before the zero byte are not trailing ones
  EXPECT_EQ(box->GetText(), "Retorno: 1  ");
  EXPECT_EQ(results, std::string("Retorno: 1  \0oculto", 20));
  // Without the zero byte, the blanks are trailing, so Refresh trims them from the shown text. The
  // bound value still keeps its two blanks.
  box->SetText("Retorno: 1  ");
  box->Refresh();
  EXPECT_EQ(box->GetText(), "Retorno: 1");
  EXPECT_EQ(WindowText(box->handle()), "Retorno: 1");
  EXPECT_EQ(results, "Retorno: 1  ");

  // A numeric SetText writes the bound long long and shows it padded to ten characters, sign
  // included.
  porta->SetText(-5LL);
  EXPECT_EQ(port, -5);
  EXPECT_EQ(WindowText(porta->handle()), "        -5");
  port = 80;  // Refresh reads the bound value, whoever wrote it
  porta->Refresh();
  EXPECT_EQ(porta->GetText(), "        80");
  // A text given to a numeric field throws std::invalid_argument.
  EXPECT_THROW(porta->SetText(std::string("80")), std::invalid_argument);
  dialog->Close();
}

// KeyboardNavigated stays false until NavigateFocus runs. With the middle field disabled, forward
// from the first field lands on the third, and backward from the third lands on the first.
TEST(EditBinding, NavigateFocusGoesToTheNextEnabledTabStopAndIsNoted) {
  std::string a = "a", c = "c";
  long long b = 0;
  auto dialog = NewDialog();
  HEdit* first = HEdit::New({.value = a, .bound = &a, .x = 10, .y = 10, .width = 100, .height = 24});
  HEdit* second = HEdit::New({.value = b, .bound = &b, .x = 10, .y = 40, .width = 100, .height = 24});
  HEdit* third = HEdit::New({.value = c, .bound = &c, .x = 10, .y = 70, .width = 100, .height = 24});
  dialog->Activate(true);
  ASSERT_TRUE(dialog->handle());
  EXPECT_FALSE(dialog->KeyboardNavigated());
  second->Disable();
  SetFocus(first->handle());
  dialog->NavigateFocus(first->handle(), true);
  EXPECT_EQ(GetFocus(), third->handle());
  EXPECT_TRUE(dialog->KeyboardNavigated());
  dialog->NavigateFocus(third->handle(), false);
  EXPECT_EQ(GetFocus(), first->handle());
  dialog->Close();
}

}  // namespace
