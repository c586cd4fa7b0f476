// The per-car particle driver: exhaust fire, smoke and dust.
#pragma once

void updateCarEffects();
