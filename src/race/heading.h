// The heading and vector maths sit with the kit's vector types in the platform
// layer, where the renderer's light choice can use them too.
#pragma once
#include "platform/heading.h"
