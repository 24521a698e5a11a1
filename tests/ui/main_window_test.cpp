// The main window as it opens, its tab order and its keys, under Wine with real input.
#include <gtest/gtest.h>

#include "tests/kit/demo.h"
#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

TEST(MainWindow, OpensWithItsTitleDefaultsAndTheFocusInTheAddressField) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  EXPECT_EQ(drv::text(c.main), "Teste de Corvix");
  LONG_PTR style = GetWindowLongPtrA(c.main, GWL_STYLE);
  EXPECT_FALSE(style & WS_SYSMENU) << "no close box";
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(drv::wait_focus(c.control(ui::kIP)));

  struct Expected {
    int id;
    const char* text;
    bool enabled;
  };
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
    SCOPED_TRACE(e.id);
    HWND h = c.control(e.id);
    ASSERT_TRUE(h);
    EXPECT_EQ(drv::text(h), e.text);
    EXPECT_EQ(drv::enabled(h), e.enabled);
  }
  drv::screenshot("console-opened");
}

TEST(MainWindow, LabelsStandAtTheirPlacesReleThreePixelsLower) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  RECT client = drv::client_rect_screen(c.main);
  const std::pair<int, int> tops[] = {{ui::kLabelIP, 30},
                                      {ui::kLabelPorta, 60},
                                      {ui::kLabelRele, 93},
                                      {ui::kLabelComando, 120},
                                      {ui::kLabelRetorno, 210}};
  for (auto [id, top] : tops) {
    RECT r = drv::window_rect(c.control(id));
    EXPECT_EQ(r.left - client.left, 15) << id;
    EXPECT_EQ(r.top - client.top, top) << id;
  }
  RECT field = drv::window_rect(c.control(ui::kRele));
  EXPECT_EQ(field.top - client.top, 90);
}

// Which font a control has is checked in process (tests/kit): under Wine, WM_GETFONT sent from
// another process answers 0.
TEST(MainWindow, GeometryThroughDialogUnitsAndLabelsSizedToTheirText) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  RECT client = drv::client_rect_screen(c.main);
  EXPECT_EQ(demo::Width(client), drv::template_pixels_x(265));
  EXPECT_EQ(demo::Height(client), drv::template_pixels_y(390));
  RecordProperty("client_area", std::to_string(demo::Width(client)) + "x" + std::to_string(demo::Height(client)));

  const std::pair<int, const char*> labels[] = {{ui::kLabelIP, "IP.:"},
                                                {ui::kLabelPorta, "Porta:"},
                                                {ui::kLabelRele, "Rel\xE9:"},
                                                {ui::kLabelComando, "Comando:"},
                                                {ui::kLabelRetorno, "Retorno:"}};
  for (auto [id, text] : labels) {
    SCOPED_TRACE(text);
    SIZE extent = demo::TextExtent(text, -13);
    RECT r = drv::window_rect(c.control(id));
    EXPECT_EQ(demo::Width(r), extent.cx + 2);
    EXPECT_EQ(demo::Height(r), extent.cy);
  }

  RECT box = demo::RectInClient(c.control(ui::kRetorno), c.main);
  EXPECT_EQ(box.left, 15);
  EXPECT_EQ(box.top, 230);
  EXPECT_EQ(demo::Width(box), drv::template_pixels_x(230));
}

TEST(MainWindow, TabVisitsEveryEnabledControlPassingOverDesconectar) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kIP)));
  for (int id : {ui::kPorta, ui::kRele, ui::kComando, ui::kConectar, ui::kTestar, ui::kFechar, ui::kRetorno, ui::kIP}) {
    drv::tap(VK_TAB);
    EXPECT_TRUE(drv::wait_focus(c.control(id)))
        << "after Tab expected " << id << ", focus " << drv::describe(drv::focus_of(c.main));
  }
  drv::chord({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(drv::wait_focus(c.control(ui::kRetorno)));
}

TEST(MainWindow, ArrowsOnButtonsMoveLikeTabAndShiftTab) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kIP)));
  for (int i = 0; i < 4; ++i) drv::tap(VK_TAB);
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kConectar)));
  const std::pair<WORD, int> steps[] = {
      {VK_RIGHT, ui::kTestar}, {VK_DOWN, ui::kFechar}, {VK_LEFT, ui::kTestar}, {VK_UP, ui::kConectar}};
  for (auto [key, id] : steps) {
    drv::tap(key);
    EXPECT_TRUE(drv::wait_focus(c.control(id))) << "key " << key << ": focus " << drv::describe(drv::focus_of(c.main));
  }
}

// The port is typed first: nothing of the scenarios may depend on what listens on port 1001.
TEST(MainWindow, EnterInTheCommandFieldMovesToConectarAndEnterAgainPressesIt) {
  FakeController fake;
  fake.clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, FakeController::device_port());
  drv::click(c.control(ui::kComando));
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kComando)));
  drv::tap(VK_RETURN);
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kConectar)));
  EXPECT_TRUE(drv::find_window(c.process.pid(), "Aviso do Sistema") == nullptr);
  drv::tap(VK_RETURN);
  EXPECT_EQ(ui::TakeMessage(c), "Conectado");
  EXPECT_EQ(fake.wait_received(1, 10, 5000).bytes, "@1r1L@1r2L");
}

TEST(MainWindow, HoldingSpaceOnAButtonPressesItOnceOnRelease) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kComando));
  for (int i = 0; i < 3; ++i) drv::tap(VK_TAB);  // Conectar, Testar, Fechar
  drv::chord({VK_SHIFT, VK_TAB});
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kTestar)));
  drv::key_down(VK_SPACE);
  for (int i = 0; i < 5; ++i) {
    INPUT repeat{};
    repeat.type = INPUT_KEYBOARD;
    repeat.ki.wVk = VK_SPACE;
    SendInput(1, &repeat, sizeof(repeat));
  }
  drv::settle(c.main);
  EXPECT_EQ(drv::find_window(c.process.pid(), "Aviso do Sistema"), nullptr) << "pressed on key-down";
  drv::key_up(VK_SPACE);
  // No connection yet: the test's send fails, once.
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Enviar Comando, Favor revisar o comando");
  drv::settle(c.main);
  EXPECT_EQ(drv::find_window(c.process.pid(), "Aviso do Sistema"), nullptr) << "pressed twice";
  EXPECT_TRUE(drv::wait_focus(c.control(ui::kTestar)));
}

// Ctrl+A in the results box selects the whole answer, as the platform does, and keys the box
// refuses afterwards leave that selection.
TEST(MainWindow, CtrlAInTheResultsBoxSelectsEverythingAndTheSelectionStays) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: send 4f4b");
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kTestar));
  ASSERT_TRUE(ui::WaitFinished(c));
  HWND box = c.control(ui::kRetorno);
  const int length = static_cast<int>(ui::ResultsOf(c).size());
  auto selection = [&] {
    DWORD sel = static_cast<DWORD>(SendMessageA(box, EM_GETSEL, 0, 0));
    return std::vector<int>{LOWORD(sel), HIWORD(sel)};
  };
  drv::click(box);
  ASSERT_TRUE(drv::wait_focus(box));
  drv::chord({VK_CONTROL, VK_HOME});
  drv::chord({VK_CONTROL, 'A'});
  drv::settle(c.main);
  EXPECT_EQ(selection(), (std::vector<int>{0, length}));
  drv::type("x");
  drv::tap(VK_BACK);
  drv::tap(VK_DELETE);
  drv::chord({VK_CONTROL, 'V'});
  drv::settle(c.main);
  EXPECT_EQ(selection(), (std::vector<int>{0, length}));
  EXPECT_EQ(static_cast<int>(ui::ResultsOf(c).size()), length);
}

}  // namespace
