/*
 * An empty BeforeRelayCommandSent that ignores its relay number.
 */
#include "app/relay_test.h"

void BeforeRelayCommandSent(long long) {}
