/*
 * Gives BeforeRelayCommandSent an empty body, so the call before each send has no effect.
 */
#include "app/relay_testing.h"

void BeforeRelayCommandSent(long long) {}
