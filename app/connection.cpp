/*
 * Defines the program-wide connection record that connection.h declares.
 */
#include "app/connection.h"

Socket PSOCKET;
