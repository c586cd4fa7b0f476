// Quellon: night-time street racing.
#include "app/entry.h"

int main() { return gameMain(); }
