/*
 * Ranks the cars by waypoints passed: the table is refilled from raceCars, sorted in place and
 * then searched by car index, while the finishing place is counted straight from raceCars.
 */
#include "race/places.h"

#include <utility>

PlaceEntry placeTable[RACE_CAR_COUNT] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};

void sortPlaceTable(PlaceEntry table[RACE_CAR_COUNT]) {
    for (int i = 0; i < RACE_CAR_COUNT - 1; ++i)
        for (int j = i + 1; j < RACE_CAR_COUNT; ++j)
            if (table[i].waypointsPassed < table[j].waypointsPassed) std::swap(table[i], table[j]);
}

void updatePlaceTable() {
    for (int i = 0; i < RACE_CAR_COUNT; ++i) placeTable[i] = {i, raceCars[i].waypointsPassed};
    sortPlaceTable(placeTable);
}

int32_t placeOfCar(const PlaceEntry table[RACE_CAR_COUNT], int32_t carIndex) {
    for (int i = 0; i < RACE_CAR_COUNT; ++i)
        if (table[i].carIndex == carIndex) return i + 1;
    return 0;
}

int32_t finishingPlace() {
    int32_t place = 1;
    // Car 0 is the player; counts of 12, 12, 11 and 13 give place 3.
    for (int i = 1; i < RACE_CAR_COUNT; ++i)
        if (raceCars[i].waypointsPassed >= raceCars[0].waypointsPassed) ++place;
    return place;
}
