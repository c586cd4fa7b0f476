#include "car_design.h"

namespace models {

// Wheel centres sit at about -0.52 (+ the table's wheelY) in body-model
// coordinates and the ground 0.45 below them, so sills near -0.6 leave the
// usual ground clearance; roofs run from about 0.5 (supercar) to 1.15 (tall hatch).
const CarDesign kDesigns[kCarCount] = {
    // 0: red three-door hatchback, the first car.
    {"hatch", rgb255(196, 26, 30), rgb255(30, 30, 32), 1.05f, 1.0f, 1.24f, -0.60f, 0.24f, 0.28f, 0.08f, 0.24f,
     0.78f, -0.05f, -2.25f, 0.86f, -2.95f, 0.36f, 0.30f, 0.80f, kRoofSpoiler, kPlain, kFiveSpoke,
     rgb255(200, 200, 205), kRoundLamps, 0.22f, false},
    // 1: yellow city car, short and tall.
    {"city", rgb255(236, 196, 36), rgb255(40, 40, 40), 1.3f, 0.85f, 1.22f, -0.56f, 0.30f, 0.32f, 0.14f, 0.30f,
     1.0f, 0.20f, -2.05f, 1.05f, -2.5f, 0.50f, 0.46f, 0.82f, kNoSpoiler, kTwoTone, kSteel,
     rgb255(235, 235, 230), kRoundLamps, 0.20f, false},
    // 2: blue-grey four-door saloon.
    {"saloon", rgb255(70, 96, 132), rgb255(200, 202, 210), 1.35f, 1.05f, 1.24f, -0.58f, 0.24f, 0.28f, 0.10f, 0.24f,
     0.85f, 0.0f, -1.55f, 0.88f, -2.15f, 0.28f, 0.24f, 0.80f, kLip, kPlain, kSplitSpoke,
     rgb255(190, 192, 198), kSquareLamps, 0.17f, true},
    // 3: black muscle coupe with white twin stripes.
    {"muscle", rgb255(22, 22, 26), rgb255(235, 235, 235), 1.0f, 1.3f, 1.36f, -0.60f, 0.20f, 0.24f, 0.10f, 0.22f,
     0.55f, -0.25f, -1.55f, 0.66f, -2.55f, 0.26f, 0.22f, 0.76f, kLip, kTwinStripes, kDish,
     rgb255(210, 210, 215), kRoundLamps, 0.25f, false},
    // 4: orange sports coupe.
    {"sports", rgb255(240, 110, 20), rgb255(25, 25, 28), 1.05f, 1.1f, 1.30f, -0.62f, 0.10f, 0.14f, -0.10f, 0.08f,
     0.45f, -0.45f, -1.65f, 0.56f, -2.65f, 0.22f, 0.18f, 0.74f, kWing, kPlain, kTurbine,
     rgb255(60, 60, 64), kSlimLamps, 0.24f, false},
    // 5: green estate with a long roof.
    {"estate", rgb255(40, 110, 70), rgb255(210, 200, 170), 1.25f, 0.75f, 1.24f, -0.58f, 0.26f, 0.30f, 0.10f, 0.25f,
     0.90f, 0.05f, -2.45f, 0.92f, -2.70f, 0.42f, 0.34f, 0.82f, kNoSpoiler, kSideStripe, kFiveSpoke,
     rgb255(180, 182, 186), kSquareLamps, 0.20f, true},
    // 6: white tall hatch, high on its wheels.
    {"tall", rgb255(232, 234, 236), rgb255(40, 120, 200), 1.15f, 0.85f, 1.26f, -0.46f, 0.40f, 0.44f, 0.24f, 0.40f,
     0.95f, 0.15f, -2.35f, 1.2f, -2.75f, 0.62f, 0.55f, 0.84f, kRoofSpoiler, kSideStripe, kSplitSpoke,
     rgb255(90, 92, 96), kSquareLamps, 0.21f, false},
    // 7: purple wedge with a low roof.
    {"wedge", rgb255(110, 40, 160), rgb255(20, 20, 24), 1.05f, 1.3f, 1.36f, -0.64f, 0.06f, 0.14f, -0.28f, 0.00f,
     0.35f, -0.50f, -1.35f, 0.50f, -2.30f, 0.24f, 0.22f, 0.70f, kBigWing, kBlackRoof, kTurbine,
     rgb255(30, 30, 32), kSlimLamps, 0.25f, false},
    // 8: blue rally hatch with a big wing and livery.
    {"rally", rgb255(20, 70, 190), rgb255(245, 200, 20), 1.1f, 0.85f, 1.26f, -0.62f, 0.22f, 0.26f, 0.06f, 0.22f,
     0.70f, -0.05f, -2.05f, 0.86f, -2.65f, 0.36f, 0.30f, 0.80f, kBigWing, kRally, kMesh,
     rgb255(235, 235, 240), kRoundLamps, 0.21f, false},
    // 9: dark green fastback tourer.
    {"fastback", rgb255(24, 70, 50), rgb255(200, 170, 90), 1.0f, 1.0f, 1.32f, -0.60f, 0.16f, 0.20f, 0.04f, 0.18f,
     0.60f, -0.35f, -1.2f, 0.70f, -2.60f, 0.28f, 0.24f, 0.74f, kLip, kSideStripe, kMesh,
     rgb255(200, 170, 90), kSquareLamps, 0.23f, false},
    // 10: teal low tuner saloon, narrow track.
    {"tuner", rgb255(20, 170, 160), rgb255(220, 40, 120), 1.3f, 0.80f, 1.24f, -0.70f, 0.14f, 0.18f, -0.02f, 0.12f,
     0.70f, -0.05f, -1.45f, 0.70f, -2.05f, 0.18f, 0.14f, 0.80f, kWing, kTwinStripes, kDish,
     rgb255(230, 230, 235), kSlimLamps, 0.19f, true},
    // 11: white and red hypercar, the widest.
    {"hyper", rgb255(240, 240, 244), rgb255(210, 20, 30), 1.1f, 1.3f, 1.38f, -0.66f, 0.04f, 0.12f, -0.30f, -0.02f,
     0.25f, -0.60f, -1.15f, 0.46f, -2.10f, 0.22f, 0.20f, 0.66f, kBigWing, kRally, kTurbine,
     rgb255(200, 20, 30), kSlimLamps, 0.26f, false},
};

}  // namespace models
