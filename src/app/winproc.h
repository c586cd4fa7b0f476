// The window procedure: the key table, activation, resize, close and the
// menus' mouse input.
#pragma once
#include <cstdint>

#include "platform/platform.h"

intptr_t windowProc(const WindowMessage& message);
