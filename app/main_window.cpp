/*
 * Builds and runs the main window. The edit fields are bound to locals of MAIN, and every button
 * action captures those locals and the control pointers by reference, so each click sees the
 * current values and the controls built later in MAIN. Conectar, Desconectar, Testar and Fechar
 * call CONECTAR, DESCONECTAR, INICIA_TESTE and the window's Close. The window opens modal at the
 * end, and MAIN returns after it closes. The captured locals therefore live exactly as long as the
 * window's run.
 */
#include "app/main_window.h"

#include <memory>
#include <string>

#include "app/call_level.h"
#include "app/connect.h"
#include "app/connection.h"
#include "app/exit_check.h"
#include "app/main_window_fields.h"
#include "app/relay_testing.h"
#include "app/window_styles.h"
#include "kit/button.h"
#include "kit/dialog.h"
#include "kit/edit.h"
#include "kit/font.h"
#include "kit/icon.h"
#include "kit/static.h"

namespace {

// Every label gets the same name oLabel1, so labels cannot be told apart by name.
void Label(int x, int y, const char* text) {
  HStatic::New({.x = x, .y = y, .width = 100, .height = 22, .text = text})->Name("oLabel1");
}

}  // namespace

void MAIN() {
  Level level("MAIN", __LINE__);
  // These are the values the fields are bound to. The click actions read them when a button is
  // pressed, not when the window is built.
  std::string address = fields::kStartAddress;
  long long port = fields::kStartPort;
  long long relayNumber = fields::kStartRelay;
  std::string command = fields::kStartCommand;
  std::string results;

  // Empties the connection record before the window opens.
  PSOCKET.reset();

  HFont* windowFont = HFont::Add("", 0, -13, 400);
  HIcon* icon = HIcon::AddResource(1001);
  std::shared_ptr<HDialog> window = HDialog::New({.style = kMainWindowStyle,
                                                  .x = 0,
                                                  .y = 0,
                                                  .width = 265,
                                                  .height = 390,
                                                  .title = "Teste de Corvix",
                                                  .font = windowFont,
                                                  .bDestroy =
                                                      [](HDialog&) {
                                                        Level level("(b)MAIN", __LINE__);
                                                        // Refuses the close while F4 is held down.
                                                        return NOSAIDAF4();
                                                      },
                                                  .enterMovesFocus = true,
                                                  .icon = icon,
                                                  .lExitOnEnter = false,
                                                  .lExitOnEsc = false,
                                                  .lClosable = true});

  // Null until built below. Because the lambdas capture these by reference, oBTN1's click sees
  // oBTN2 and oBTN3 even though they are assigned after that lambda is made.
  HButtonEX* oBTN1 = nullptr;
  HButtonEX* oBTN2 = nullptr;
  HButtonEX* oBTN3 = nullptr;
  HEdit* oIP = nullptr;
  HEdit* oPORTA = nullptr;
  HEdit* oRELE = nullptr;
  HEdit* oENVIA = nullptr;
  HEdit* oRETORNO = nullptr;

  Label(15, 30, "IP.:");
  // Field makes a character field for the text address and a numeric one for the number port, by
  // the type of the bound local.
  oIP = HEdit::New(fields::Field(fields::kAddress, address));
  oIP->Name("oIP");
  Label(15, 60, "Porta:");
  oPORTA = HEdit::New(fields::Field(fields::kPort, port));
  oPORTA->Name("oPORTA");
  Label(15, 93, "Rel\xE9:");
  oRELE = HEdit::New(fields::Field(fields::kRelay, relayNumber));
  oRELE->Name("oRELE");
  Label(15, 120, "Comando:");
  oENVIA = HEdit::New(fields::Field(fields::kCommand, command));
  oENVIA->Name("oENVIA");
  oBTN1 = HButtonEX::New({.style = WS_TABSTOP,
                          .x = 15,
                          .y = 150,
                          .width = 100,
                          .height = 28,
                          .caption = "&Conectar",
                          .click =
                              [&](HButtonEX&, int) {
                                Level level("(b)MAIN", __LINE__);
                                // address and port are read at click time, so they carry whatever
                                // the bound fields last held.
                                CONECTAR(address, port, oBTN1, oBTN2, oBTN3, oIP, oPORTA);
                              },
                          .tooltip = "Clique para conectar no dispositivo"});
  oBTN1->Name("oBTN1");
  oBTN2 = HButtonEX::New({.style = WS_TABSTOP,
                          .x = 125,
                          .y = 150,
                          .width = 100,
                          .height = 28,
                          .caption = "&Desconectar",
                          .init =
                              [](HControl& self) {
                                Level level("(b)MAIN", __LINE__);
                                // Starts disabled because there is no connection yet; CONECTAR
                                // enables it after a successful connect.
                                self.Disable();
                                return true;
                              },
                          .click =
                              [&](HButtonEX&, int) {
                                Level level("(b)MAIN", __LINE__);
                                DESCONECTAR(oBTN1, oBTN2, oBTN3, oIP, oPORTA);
                              },
                          .tooltip = "Clique para Desconectar"});
  oBTN2->Name("oBTN2");
  // No pointer is kept for this button because no action here changes its state.
  HButtonEX::New({.style = WS_TABSTOP,
                  .x = 15,
                  .y = 180,
                  .width = 100,
                  .height = 28,
                  .caption = "&Testar",
                  .click =
                      [&](HButtonEX&, int) {
                        Level level("(b)MAIN", __LINE__);
                        // oRETORNO is assigned later in MAIN; the reference capture lets the click
                        // see the built results box.
                        INICIA_TESTE(command, relayNumber, oRETORNO);
                      },
                  .tooltip = "Clique para testar o comando"});
  oBTN3 = HButtonEX::New({.style = WS_TABSTOP,
                          .x = 125,
                          .y = 180,
                          .width = 100,
                          .height = 28,
                          .caption = "&Fechar",
                          .click =
                              [&](HButtonEX&, int) {
                                Level level("(b)MAIN", __LINE__);
                                // Asks the window to close, subject to the exit check above; MAIN
                                // returns once the modal run has ended.
                                window->Close();
                              },
                          .tooltip = "Clique para fechar o aplicativo"});
  oBTN3->Name("oBTN3");
  Label(15, 210, "Retorno:");
  oRETORNO = HEdit::New(fields::ResultsBox(results));
  oRETORNO->Name("oRETORNO");

  // Runs the window modal. When it returns, MAIN ends and with it every local the actions
  // captured, so none of them may run after this point.
  window->Activate(false);
}
