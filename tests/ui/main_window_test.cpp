// The main window as it opens, its tab order and its keys, under Wine with real input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/kit/demo.h"
#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

// Drives the real console window under Wine with synthesized input, checking how it opens, where
// its labels and fields stand, its Tab and arrow order, and which keys press a button. Each test
// starts its own console through ui::Start or ui::StartConnected and finds controls by id through
// the Console. Tests that need a connection create a FakeController first and type its port into
// the window. A "Aviso do Sistema" box still present after drv::Settle is how an unwanted or
// second press shows up.
TEST(MainWindow, OpensWithItsTitleDefaultsAndTheFocusInTheAddressField) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  EXPECT_EQ(drv::Text(c.main), "Teste de Corvix");
  LONG_PTR style = GetWindowLongPtrA(c.main, GWL_STYLE);
  // A clear WS_SYSMENU bit means no system menu and so no close box; a clear WS_THICKFRAME means
  // the border cannot be dragged to resize.
  EXPECT_FALSE(style & WS_SYSMENU) << "no close box";
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(drv::WaitFocus(c.control(ui::kIP)));

  struct Expected {
    int id;
    const char* text;
    bool enabled;
  };
  // The number fields' texts are compared with their leading blanks, padded to ten characters, and
  // only Desconectar starts disabled.
  const Expected controls[] = {
      {ui::kLabelIP, "IP.:", true},          {ui::kIP, "127.0.0.1", true},
      {ui::kLabelPorta, "Porta:", true},     {ui::kPorta, "      1001", true},
      {ui::kLabelRele, "Rel\xE9:", true},    {ui::kRele, "         1", true},
      {ui::kLabelComando, "Comando:", true}, {ui::kComando, "@S", true},
      {ui::kConectar, "&Conectar", true},    {ui::kDesconectar, "&Desconectar", false},
      {ui::kTestar, "&Testar", true},        {ui::kFechar, "&Fechar", true},
      {ui::kLabelRetorno, "Retorno:", true}, {ui::kRetorno, "", true},
  };
  for (const Expected& e : controls) {
    // The trace tags each failure with the control id, since every control reports from the same
    // lines.
    SCOPED_TRACE(e.id);
    HWND h = c.control(e.id);
    ASSERT_TRUE(h);
    EXPECT_EQ(drv::Text(h), e.text);
    EXPECT_EQ(drv::Enabled(h), e.enabled);
  }
  drv::Screenshot("console-opened");
}

TEST(MainWindow, LabelsStandAtTheirPlacesReleThreePixelsLower) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  RECT client = drv::ClientRectScreen(c.main);
  const std::pair<int, int> tops[] = {{ui::kLabelIP, 30},
                                      {ui::kLabelPorta, 60},
                                      {ui::kLabelRele, 93},
                                      {ui::kLabelComando, 120},
                                      {ui::kLabelRetorno, 210}};
  for (auto [id, top] : tops) {
    RECT r = drv::WindowRect(c.control(id));
    // The offsets are client-relative: the client origin in screen coordinates is subtracted from
    // each window rect, and every label sits 15 pixels from the left.
    EXPECT_EQ(r.left - client.left, 15) << id;
    EXPECT_EQ(r.top - client.top, top) << id;
  }
  // The relay field's top is 90, so its label at 93 stands three pixels lower.
  RECT field = drv::WindowRect(c.control(ui::kRele));
  EXPECT_EQ(field.top - client.top, 90);
}

// Which font a control has is checked in process (tests/kit): under Wine, WM_GETFONT sent from
// another process answers 0.
TEST(MainWindow, GeometryThroughDialogUnitsAndLabelsSizedToTheirText) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  RECT client = drv::ClientRectScreen(c.main);
  // The expected size is 265 by 390 template units turned into pixels, so it follows whatever base
  // units the display gives.
  EXPECT_EQ(demo::Width(client), drv::TemplatePixelsX(265));
  EXPECT_EQ(demo::Height(client), drv::TemplatePixelsY(390));
  RecordProperty("client_area", std::to_string(demo::Width(client)) + "x" + std::to_string(demo::Height(client)));
  LONG units = GetDialogBaseUnits();
  std::string baseUnits = std::to_string(LOWORD(units)) + "x" + std::to_string(HIWORD(units));
  RecordProperty("base_units", baseUnits);
  // The runner's pass in a prefix of another resolution names the base units it made.
  if (const char* want = std::getenv("RELAY_BASE_UNITS")) {
    // This check runs only when RELAY_BASE_UNITS is set; otherwise the base units are only
    // recorded.
    EXPECT_EQ(baseUnits, want);
  }

  const std::pair<int, const char*> labels[] = {{ui::kLabelIP, "IP.:"},
                                                {ui::kLabelPorta, "Porta:"},
                                                {ui::kLabelRele, "Rel\xE9:"},
                                                {ui::kLabelComando, "Comando:"},
                                                {ui::kLabelRetorno, "Retorno:"}};
  for (auto [id, text] : labels) {
    SCOPED_TRACE(text);
    // Each label must be two pixels wider than its text's extent and exactly as tall.
    SIZE extent = demo::TextExtent(text, -13);
    RECT r = drv::WindowRect(c.control(id));
    EXPECT_EQ(demo::Width(r), extent.cx + 2);
    EXPECT_EQ(demo::Height(r), extent.cy);
  }

  // The results box rect is taken relative to the main window's client area, not the screen.
  RECT box = demo::RectInClient(c.control(ui::kRetorno), c.main);
  EXPECT_EQ(box.left, 15);
  EXPECT_EQ(box.top, 230);
  EXPECT_EQ(demo::Width(box), drv::TemplatePixelsX(230));
}

TEST(MainWindow, TabVisitsEveryEnabledControlPassingOverDesconectar) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kIP)));
  // The list ends back on the address field, so Tab wraps; kDesconectar is absent because the
  // disabled button is passed over.
  for (int id : {ui::kPorta, ui::kRele, ui::kComando, ui::kConectar, ui::kTestar, ui::kFechar, ui::kRetorno, ui::kIP}) {
    drv::Tap(VK_TAB);
    EXPECT_TRUE(drv::WaitFocus(c.control(id)))
        << "after Tab expected " << id << ", focus " << drv::Describe(drv::FocusOf(c.main));
  }
  // From the address field, Shift+Tab wraps backward to the results box.
  drv::Chord({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(drv::WaitFocus(c.control(ui::kRetorno)));
}

TEST(MainWindow, ArrowsOnButtonsMoveLikeTabAndShiftTab) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kIP)));
  // Four Tabs from the address field reach Conectar: Porta, Relé, Comando, then Conectar.
  for (int i = 0; i < 4; ++i) drv::Tap(VK_TAB);
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kConectar)));
  // Right and Down step forward, Left and Up step back, so the four steps end where they began.
  const std::pair<WORD, int> steps[] = {
      {VK_RIGHT, ui::kTestar}, {VK_DOWN, ui::kFechar}, {VK_LEFT, ui::kTestar}, {VK_UP, ui::kConectar}};
  for (auto [key, id] : steps) {
    drv::Tap(key);
    EXPECT_TRUE(drv::WaitFocus(c.control(id))) << "key " << key << ": focus " << drv::Describe(drv::FocusOf(c.main));
  }
}

// The port is typed first: nothing of the scenarios may depend on what listens on port 1001.
TEST(MainWindow, EnterInTheCommandFieldMovesToConectarAndEnterAgainPressesIt) {
  FakeController fake;
  fake.Clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, FakeController::DevicePort());
  drv::Click(c.control(ui::kComando));
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kComando)));
  // Enter here only moves the focus; the empty box check below shows it pressed nothing.
  drv::Tap(VK_RETURN);
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kConectar)));
  EXPECT_TRUE(drv::FindTopWindow(c.process.pid(), "Aviso do Sistema") == nullptr);
  drv::Tap(VK_RETURN);
  EXPECT_EQ(ui::TakeMessage(c), "Conectado");
  EXPECT_EQ(fake.WaitReceived(1, 10, 5000).bytes, "@1r1L@1r2L");
}

TEST(MainWindow, HoldingSpaceOnAButtonPressesItOnceOnRelease) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kComando));
  for (int i = 0; i < 3; ++i) drv::Tap(VK_TAB);  // Conectar, Testar, Fechar
  // Three Tabs from the command field reach Fechar, and Shift+Tab steps back to Testar.
  drv::Chord({VK_SHIFT, VK_TAB});
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kTestar)));
  drv::KeyDown(VK_SPACE);
  for (int i = 0; i < 5; ++i) {
    // Each INPUT is a key-down without KEYEVENTF_KEYUP, so five of them imitate the auto-repeat of
    // a held Space.
    INPUT repeat{};
    repeat.type = INPUT_KEYBOARD;
    repeat.ki.wVk = VK_SPACE;
    SendInput(1, &repeat, sizeof(repeat));
  }
  drv::Settle(c.main);
  // Settling first lets any press made on key-down or its repeats show its box before the check.
  EXPECT_EQ(drv::FindTopWindow(c.process.pid(), "Aviso do Sistema"), nullptr) << "pressed on key-down";
  drv::KeyUp(VK_SPACE);
  // No connection yet: the test's send fails, once.
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Enviar Comando, Favor revisar o comando");
  drv::Settle(c.main);
  // A box here would mean the release pressed the button a second time.
  EXPECT_EQ(drv::FindTopWindow(c.process.pid(), "Aviso do Sistema"), nullptr) << "pressed twice";
  EXPECT_TRUE(drv::WaitFocus(c.control(ui::kTestar)));
}

// Ctrl+A in the results box selects the whole answer, as the platform does, and keys the box
// refuses afterwards leave that selection.
TEST(MainWindow, CtrlAInTheResultsBoxSelectsEverythingAndTheSelectionStays) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: send 4f4b");
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kTestar));
  ASSERT_TRUE(ui::WaitFinished(c));
  HWND box = c.control(ui::kRetorno);
  // The length is read after the test finishes, so a full selection spans 0 to this length.
  const int length = static_cast<int>(ui::ResultsOf(c).size());
  auto selection = [&] {
    // EM_GETSEL gives the selection start in the low word and its end in the high word.
    DWORD sel = static_cast<DWORD>(SendMessageA(box, EM_GETSEL, 0, 0));
    return std::vector<int>{LOWORD(sel), HIWORD(sel)};
  };
  drv::Click(box);
  ASSERT_TRUE(drv::WaitFocus(box));
  // Ctrl+Home first puts the caret at the start, so a 0-to-length selection can come only from
  // Ctrl+A.
  drv::Chord({VK_CONTROL, VK_HOME});
  drv::Chord({VK_CONTROL, 'A'});
  drv::Settle(c.main);
  EXPECT_EQ(selection(), (std::vector<int>{0, length}));
  // Typing, Backspace, Delete and paste would each change an editable box; the unchanged selection
  // and length show the box refused them.
  drv::Type("x");
  drv::Tap(VK_BACK);
  drv::Tap(VK_DELETE);
  drv::Chord({VK_CONTROL, 'V'});
  drv::Settle(c.main);
  EXPECT_EQ(selection(), (std::vector<int>{0, length}));
  EXPECT_EQ(static_cast<int>(ui::ResultsOf(c).size()), length);
}

}  // namespace
