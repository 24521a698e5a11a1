// Mnemonic letters, held keys and tooltips, under Wine with real input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

constexpr int kWait = 5000;

void ExpectNoMessage(const Console& c) {
  drv::Settle(c.main);
  EXPECT_EQ(drv::FindTopWindow(c.process.pid(), "Aviso do Sistema"), nullptr);
}

TEST(Keys, WithFecharFocusedTRunsTheTestOnceAndTheFocusStays) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kComando));
  for (int i = 0; i < 3; ++i) drv::Tap(VK_TAB);  // Conectar, Testar, Fechar
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kFechar)));
  drv::Tap('T');
  // Not connected: the test's send fails, and says so once.
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Enviar Comando, Favor revisar o comando");
  ExpectNoMessage(c);
  EXPECT_TRUE(drv::WaitFocus(c.control(ui::kFechar)));
  EXPECT_TRUE(c.process.Running());
}

TEST(Keys, TheLetterOfTheDisabledDesconectarDoesNothingWithOrWithoutAlt) {
  FakeController fake;
  fake.Clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kComando));
  drv::Tap(VK_TAB);
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kConectar)));
  drv::Tap('D');
  ExpectNoMessage(c);
  drv::Chord({VK_MENU, 'D'});
  ExpectNoMessage(c);
  EXPECT_EQ(drv::FocusOf(c.main), c.control(ui::kConectar));
  EXPECT_EQ(fake.Connections(), 0);
}

TEST(Keys, AltCFromAFieldMovesTheFocusToConectarAndConnects) {
  FakeController fake;
  fake.Clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, FakeController::DevicePort());
  drv::Chord({VK_MENU, 'C'});
  EXPECT_EQ(ui::TakeMessage(c), "Conectado");
  EXPECT_EQ(fake.WaitReceived(1, 10, kWait).bytes, "@1r1L@1r2L");
  ExpectNoMessage(c);
  EXPECT_EQ(fake.Connections(), 1) << "pressed twice";
}

// A letter that went down on a focused button presses nothing once the focus has left that
// button before its release, and the next press of the same letter is a press of its own: typed
// into a field, it is a character of that field.
TEST(Keys, ALetterHeldOnAButtonPressesNothingOnceTheFocusHasLeftIt) {
  struct Case {
    const char* what;
    std::function<void(const Console&)> leave;  // with T held down on "&Fechar"
  };
  const std::vector<Case> cases = {
      {"a click into the command field",
       [](const Console& c) {
         drv::Click(c.control(ui::kComando));
         ASSERT_TRUE(drv::WaitFocus(c.control(ui::kComando)));
         drv::KeyUp('T');
       }},
      {"another program taking the foreground",
       [](const Console& c) {
         ui::OtherProgram other = ui::BringOtherProgramToFront();
         ASSERT_TRUE(other.main);
         drv::KeyUp('T');
         drv::Settle(other.main);
         ASSERT_TRUE(drv::Activate(c.main));
         drv::Settle(c.main);
       }},
      {"a switch to another program and back, the letter released after it",
       [](const Console& c) {
         ui::OtherProgram other = ui::BringOtherProgramToFront();
         ASSERT_TRUE(other.main);
         drv::KeyUp('T');
         drv::KeyDown('T');  // pressed again in the other program
         drv::Settle(other.main);
         ASSERT_TRUE(drv::Activate(c.main));
         ASSERT_TRUE(drv::WaitFocus(c.control(ui::kFechar)));
         drv::KeyUp('T');
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    for (int i = 0; i < 6; ++i) drv::Tap(VK_TAB);  // from the address field to "&Fechar"
    ASSERT_TRUE(drv::WaitFocus(c.control(ui::kFechar)));
    drv::KeyDown('T');
    drv::Settle(c.main);
    k.leave(c);
    ExpectNoMessage(c);
    ui::ReplaceCommand(c, "t");
    ExpectNoMessage(c);
    EXPECT_EQ(drv::Text(c.control(ui::kComando)).substr(0, 1), "t");
    EXPECT_TRUE(c.process.Running());
    drv::ReleaseAll();
  }
}

// A letter held in the command field repeats there; taken on to "&Fechar" with the mouse (pressed
// and let go beside it, which is no click), its repeats there are no press of "&Testar".
TEST(Keys, ALetterHeldSinceAFieldPressesNothingOnAButtonItRepeatsOn) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::ReplaceCommand(c, "");
  drv::KeyDown('T');
  ASSERT_TRUE(drv::WaitUntil([&] { return drv::Text(c.control(ui::kComando)).substr(0, 2) == "tt"; }))
      << "the held letter did not repeat";
  HWND fechar = c.control(ui::kFechar);
  drv::MouseDown(drv::Center(fechar));
  ASSERT_TRUE(drv::WaitFocus(fechar));
  RECT r = drv::WindowRect(fechar);
  drv::MouseMove({r.right + 40, r.bottom + 40});
  drv::MouseUp({r.right + 40, r.bottom + 40});
  Sleep(1000);  // repeats on the button
  drv::Settle(c.main);
  drv::KeyUp('T');
  ExpectNoMessage(c);
  EXPECT_TRUE(drv::WaitFocus(fechar));
  EXPECT_TRUE(c.process.Running());
}

// T down, D down, T up, D up on the focused "&Testar": the test runs, then the disconnect.
TEST(Keys, TwoOverlappingLettersOnAFocusedButtonPressEachButtonOnce) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: send 4f4b");
  ASSERT_TRUE(c.main);
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kTestar)));
  drv::KeyDown('T');
  drv::KeyDown('D');
  drv::KeyUp('T');
  drv::KeyUp('D');
  EXPECT_EQ(ui::TakeMessage(c), "Desconectado");
  ExpectNoMessage(c);
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, "@1r1L@1r2L@1r1S");
  EXPECT_EQ(ui::ResultsOf(c).substr(0, 34), "Enviou comando: @1r1S\r\nRetorno: OK");
  ui::ExpectControls(c, ui::kDisconnected, "after the disconnect");
}

// Clicks into `field` and presses `key` there, which stays down.
void HoldIn(const Console& c, int field, WORD key) {
  drv::Click(c.control(field));
  ASSERT_TRUE(drv::WaitFocus(c.control(field)));
  drv::KeyDown(key);
}

// Clicks `button` and dismisses the box its action shows, `text`, with Enter, which stays down.
void HoldEnterToDismissTheBoxOf(const Console& c, int button, const std::string& text) {
  drv::Click(c.control(button));
  HWND box = drv::WaitMessageBox(c.process.pid());
  ASSERT_TRUE(box);
  ASSERT_EQ(drv::MessageText(box), text);
  ASSERT_TRUE(drv::Activate(box));
  drv::KeyDown(VK_RETURN);
  ASSERT_TRUE(drv::WaitGone(box));
}

// Space or Enter held on the X keyboard past its repeat delay, from before the focus reached a
// button: its repeats there push nothing, and its release presses nothing. Each row holds the key
// until the focus is on `lands`; the repeats then go on there for a second.
TEST(Keys, ASpaceOrEnterHeldSinceBeforeAButtonHadTheFocusPressesNothingThere) {
  struct Case {
    const char* what;
    bool startConnected;
    WORD key;
    int lands;
    std::function<void(const Console&)> hold;  // presses `key` and keeps it down
    int connections;                           // the controller's, after the row: none new
  };
  const std::vector<Case> cases = {
      {"Space in the command field: its blanks fill it and the full field passes the focus on", false, VK_SPACE,
       ui::kConectar, [](const Console& c) { HoldIn(c, ui::kComando, VK_SPACE); }, 0},
      {"Enter that dismisses Conectado", false, VK_RETURN, ui::kTestar,
       [](const Console& c) { HoldEnterToDismissTheBoxOf(c, ui::kConectar, "Conectado"); }, 1},
      {"Enter that dismisses the failed send's box", false, VK_RETURN, ui::kTestar,
       [](const Console& c) {
         HoldEnterToDismissTheBoxOf(c, ui::kTestar, "Erro ao Enviar Comando, Favor revisar o comando");
       },
       0},
      {"Enter in the relay field while connected: each repeat moves the focus on", true, VK_RETURN, ui::kDesconectar,
       [](const Console& c) { HoldIn(c, ui::kRele, VK_RETURN); }, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FakeController fake;
    fake.Clear();
    Console c = k.startConnected ? ui::StartConnected(fake) : ui::Start();
    ASSERT_TRUE(c.main);
    if (!k.startConnected) ui::TypePort(c, FakeController::DevicePort());
    k.hold(c);
    ASSERT_TRUE(drv::WaitFocus(c.control(k.lands), 10000)) << drv::Describe(drv::FocusOf(c.main));
    Sleep(1000);  // the key repeats on the button
    drv::Settle(c.main);
    drv::KeyUp(k.key);
    ExpectNoMessage(c);
    EXPECT_EQ(drv::FocusOf(c.main), c.control(k.lands));
    EXPECT_EQ(fake.Connections(), k.connections);
    if (k.connections) {
      Sleep(200);
      FakeController::Received now = fake.ReceivedSoFar(1);
      EXPECT_EQ(now.state, FakeController::State::kOpen);
      EXPECT_EQ(now.bytes, "@1r1L@1r2L");
    }
    drv::ReleaseAll();
  }
}

TEST(Tooltips, RestingOnAControlShowsItsTipAndTheResultsBoxHasNone) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  auto shownTip = [&]() -> std::string {
    for (HWND w : drv::TopWindows(c.process.pid()))
      if (drv::ClassName(w) == "tooltips_class32") return drv::Text(w);
    return "";
  };
  drv::MouseMove(drv::Center(c.control(ui::kTestar)));
  EXPECT_TRUE(drv::WaitUntil([&] { return shownTip() == "Clique para testar o comando"; }, kWait)) << shownTip();
  drv::MouseMove(drv::Center(c.control(ui::kRele)));
  EXPECT_TRUE(drv::WaitUntil([&] { return shownTip() == "Informe o rel\xE9 que deseja testar"; }, kWait)) << shownTip();
  drv::MouseMove(drv::Center(c.control(ui::kRetorno)));
  EXPECT_TRUE(drv::WaitUntil([&] { return shownTip().empty(); }, kWait)) << shownTip();
}

}  // namespace
