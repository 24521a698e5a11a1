#pragma once

// The entry function: builds the main window "Teste de Corvix" and runs it modal; returns when it
// has ended.
void MAIN();
