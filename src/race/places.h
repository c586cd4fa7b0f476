// The place table: the four cars ordered by the waypoints they have passed,
// first place first. The HUD rebuilds it every race frame; the player's place
// is read from it whenever the player reaches a waypoint.
#pragma once
#include <cstdint>
#include "race/race_car.h"

struct PlaceEntry {
    int32_t carIndex = 0;
    int32_t waypointsPassed = 0;
};

extern PlaceEntry placeTable[RACE_CAR_COUNT];

// Entry i becomes (i, waypoints passed by car i), then the table is sorted.
void updatePlaceTable();
// Exchange sort, most waypoints first. Equal counts are never swapped with
// each other directly, but a swap with a third entry may still reorder them.
void sortPlaceTable(PlaceEntry table[RACE_CAR_COUNT]);
// 1 + the index of the entry holding the given car, or 0 when none does.
int32_t placeOfCar(const PlaceEntry table[RACE_CAR_COUNT], int32_t carIndex);
// The player's place at the finishing step, from the waypoints passed at that
// step: 1 + the computer cars that have passed at least as many as the
// player, since a car level with the player passed the finish first.
int32_t finishingPlace();
