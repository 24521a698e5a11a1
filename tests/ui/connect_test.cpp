// Connecting and disconnecting against the fake controller, under Wine with real input.
#include <gtest/gtest.h>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

// Bound in milliseconds for the waits on the fake controller, the test's result and the message
// boxes.
constexpr int kWait = 5000;

using ui::kConnected;
using ui::kDisconnected;

// The script makes the fake controller send the bytes 4f4b for each S it receives; the test then
// expects "Retorno: OK" in the results box.
TEST(Connect, WithTheDefaultsSendsBothRelayCommandsAndTheTestSendsS) {
  FakeController fake;
  fake.Clear();
  fake.Script("each S: send 4f4b");
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, FakeController::DevicePort());
  drv::Click(c.control(ui::kConectar));
  HWND box = drv::WaitMessageBox(c.process.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::MessageText(box), "Conectado");
  EXPECT_EQ(drv::Owner(box), c.main);
  ui::ExpectControls(c, kConnected, "while Conectado shows");
  drv::Screenshot("console-conectado");
  drv::Dismiss(box);
  // Ten bytes on connection 1 are the two five-byte commands, "@1r1L" and "@1r2L", sent on
  // connect.
  EXPECT_EQ(fake.WaitReceived(1, 10, kWait).bytes, "@1r1L@1r2L");
  // A mouse-click connect with no keyboard navigation before: Desconectar was still disabled
  // when Conectar gave up the focus.
  EXPECT_TRUE(drv::WaitFocus(c.control(ui::kTestar))) << drv::Describe(drv::FocusOf(c.main));

  drv::Click(c.control(ui::kTestar));
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  // Fifteen bytes: the ten connect bytes plus the five of "@1r1S" that Testar sent on the same
  // connection.
  EXPECT_EQ(fake.WaitReceived(1, 15, kWait).bytes, "@1r1L@1r2L@1r1S");
  std::string text = ui::ResultsOf(c);
  std::string head = "Enviou comando: @1r1S\r\nRetorno: OK\r\n";
  // The rest after the fixed head must be the single "Tempo Total: 00:00:0d" line that
  // IsShortElapsed accepts.
  ASSERT_EQ(text.substr(0, head.size()), head);
  EXPECT_TRUE(ui::IsShortElapsed(text.substr(head.size()))) << text;
  drv::Screenshot("console-three-lines");
  ui::ExpectControls(c, kConnected, "after the test");
}

// Started, then Tab from the address field into the port field, where the port is typed; a
// mouse-click connect after that keyboard navigation, "Conectado" dismissed.
void ConnectAfterTab(const Console& c) {
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kIP)));
  drv::Tap(VK_TAB);
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kPorta)));
  drv::Type(std::to_string(FakeController::DevicePort()));
  drv::Click(c.control(ui::kConectar));
  EXPECT_EQ(ui::TakeMessage(c), "Conectado");
}

// Unlike the mouse-only connect in the first test, which ends on Testar, a connect preceded by Tab
// ends the focus on Desconectar.
TEST(Connect, AfterKeyboardNavigationTheFocusEndsOnDesconectar) {
  FakeController fake;
  fake.Clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ASSERT_NO_FATAL_FAILURE(ConnectAfterTab(c));
  EXPECT_TRUE(drv::WaitFocus(c.control(ui::kDesconectar))) << drv::Describe(drv::FocusOf(c.main));
}

TEST(Connect, RefusedChangesNoControlAndASecondAttemptWorks) {
  FakeController fake;
  fake.Clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  // A port where the fake controller refuses connections, so the connect attempt fails.
  ui::TypePort(c, fake.RefusedPort());
  drv::Click(c.control(ui::kConectar));
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Tentar se conectar, Favor revisar o IP e PORTA");
  // The busy notice must be gone as well once the error box is dismissed.
  EXPECT_EQ(drv::FindTopWindow(c.process.pid(), "Processando..."), nullptr) << "the busy notice stayed";
  ui::ExpectControls(c, kDisconnected, "after the refusal");
  // Connect types the device port over the refused one and asserts "Conectado".
  ui::Connect(c);
  ui::ExpectControls(c, kConnected, "after the second attempt");
  EXPECT_EQ(fake.WaitReceived(1, 10, kWait).bytes, "@1r1L@1r2L");
}

// Each case uses a fresh console so the second starts from the default fields; the final count of
// zero shows neither case reached the fake controller.
TEST(Connect, BlankAddressAndPortZeroAreRefusedBeforeAnyConnection) {
  FakeController fake;
  fake.Clear();
  {
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    ASSERT_TRUE(drv::WaitFocus(c.control(ui::kIP)));
    drv::Tap(VK_HOME);
    drv::Chord({VK_SHIFT, VK_END});
    drv::Tap(VK_DELETE);
    drv::Click(c.control(ui::kConectar));
    EXPECT_EQ(ui::TakeMessage(c), "IP Invalido, Favor revisar");
    ui::ExpectControls(c, kDisconnected, "blank address");
  }
  {
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    ui::TypePort(c, 0);
    drv::Click(c.control(ui::kConectar));
    EXPECT_EQ(ui::TakeMessage(c), "Porta Invalida, Favor revisar");
    ui::ExpectControls(c, kDisconnected, "port 0");
  }
  // Zero connections means both refusals came before any socket reached the fake controller.
  EXPECT_EQ(fake.Connections(), 0);
}

TEST(Connect, AControllerThatDropsAtOnceStillGivesConectado) {
  FakeController fake;
  // "accept: close" makes the fake controller drop the connection as soon as it accepts it;
  // StartConnected still asserts "Conectado".
  Console c = ui::StartConnected(fake, "accept: close");
  ASSERT_TRUE(c.main);
  ui::ExpectControls(c, kConnected, "after the drop");
}

TEST(Disconnect, DesconectadoShowsWithTheFieldsStillDisabled) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kDesconectar));
  HWND box = drv::WaitMessageBox(c.process.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::MessageText(box), "Desconectado");
  // While "Desconectado" shows, Conectar and Fechar are already enabled but the address and port
  // fields are not; they come back only after the box is dismissed.
  ui::ExpectControls(c, {true, false, true, false, false}, "while Desconectado shows");
  // The connection is already closed while the box is still up, before it is dismissed.
  EXPECT_EQ(fake.WaitClosed(1, kWait), FakeController::State::kClosed);
  drv::Screenshot("console-desconectado");
  drv::Dismiss(box);
  ASSERT_TRUE(ui::WaitDisconnected(c, kWait));
  ui::ExpectControls(c, kDisconnected, "after Desconectado");
  // Connect again: the socket layer starts afresh.
  ui::ConnectAgain(c);
  // The reconnect is the fake controller's second connection and receives the same ten connect
  // bytes.
  EXPECT_EQ(fake.WaitReceived(2, 10, kWait).bytes, "@1r1L@1r2L");
}

// The same mouse-click disconnect ends the focus on Testar without prior keyboard navigation, but
// on the address field after a Tab.
TEST(Disconnect, TheFocusAfterAMouseClickDisconnectFollowsTheNavigationRule) {
  FakeController fake;
  fake.Clear();
  {
    SCOPED_TRACE("no keyboard navigation");
    Console c = ui::StartConnected(fake);
    ASSERT_TRUE(c.main);
    ASSERT_TRUE(ui::Disconnect(c));
    EXPECT_TRUE(drv::WaitFocus(c.control(ui::kTestar))) << drv::Describe(drv::FocusOf(c.main));
  }
  {
    SCOPED_TRACE("after Tab");
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    ASSERT_NO_FATAL_FAILURE(ConnectAfterTab(c));
    ASSERT_TRUE(ui::Disconnect(c));
    EXPECT_TRUE(drv::WaitFocus(c.control(ui::kIP))) << drv::Describe(drv::FocusOf(c.main));
  }
}

// Enter moves the focus to the address field while disconnected and to the relay field while
// connected, because the address and port fields are disabled then; the results box stays empty.
TEST(Connect, EnterInTheResultsBoxMovesOnToTheFirstEnabledField) {
  FakeController fake;
  fake.Clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kRetorno));
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kRetorno)));
  drv::Tap(VK_RETURN);
  EXPECT_TRUE(drv::WaitFocus(c.control(ui::kIP))) << drv::Describe(drv::FocusOf(c.main));
  ui::Connect(c);
  drv::Click(c.control(ui::kRetorno));
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kRetorno)));
  drv::Tap(VK_RETURN);
  EXPECT_TRUE(drv::WaitFocus(c.control(ui::kRele))) << drv::Describe(drv::FocusOf(c.main));
  EXPECT_EQ(drv::Text(c.control(ui::kRetorno)), "");
}

}  // namespace
