/*
 * Runs one relay test. The command is mapped to a letter, the relay command is sent on PSOCKET, a
 * two-byte answer is read for "S", and each step is appended to the results box, ending with the
 * elapsed time. A failed send or receive shows a message, closes the socket and drops one start of
 * the socket layer.
 */
#include "app/relay_testing.h"

#include <optional>

#include "app/call_level.h"
#include "app/connection.h"
#include "app/logic/relay_rules.h"
#include "kit/edit.h"
#include "app/message_title.h"
#include "kit/message_box.h"

void INICIA_TESTE(const std::string& command, long long relay, HEdit* oRETORNO) {
  Level level("INICIA_TESTE", __LINE__);
  std::optional<char> letter = relay::CommandLetter(command);
  if (!letter) {
    MSGINFO("Comando Invalido, Favor revisar", kMessageTitle);
    return;
  }
  // Read before the command is built, so the total covers the send, the receive and the box
  // updates.
  long long start = relay::TIMETOSEC(relay::TIME());
  std::string sent = relay::RelayCommand(relay, *letter);
  BeforeRelayCommandSent(relay);
  if (INETSEND(PSOCKET.get(), sent) < 0) {
    MSGINFO("Erro ao Enviar Comando, Favor revisar o comando", kMessageTitle);
    INETCLOSE(PSOCKET.get());
    INETCLEANUP();
    return;
  }
  oRETORNO->SetText("Enviou comando: " + sent);
  oRETORNO->Refresh();
  if (*letter == 'S') {
    // INETRECV reads at most the buffer's size, so only the first two bytes of an answer are
    // taken.
    std::string answer = relay::SPACE(2);
    if (INETRECV(PSOCKET.get(), answer) < 0) {
      MSGINFO("Erro ao Pegar Retorno do Comando, Favor revisar o comando", kMessageTitle);
      INETCLOSE(PSOCKET.get());
      INETCLEANUP();
      return;
    }
    oRETORNO->SetText(oRETORNO->GetText() + "\r\nRetorno: " + relay::AnswerText(answer));
    oRETORNO->Refresh();
  }
  long long end = relay::TIMETOSEC(relay::TIME());
  oRETORNO->SetText(oRETORNO->GetText() + "\r\nTempo Total: " + relay::SECTOTIME(relay::ElapsedSeconds(start, end)));
  oRETORNO->Refresh();
}
