// What the HUD shows and when: speed, rev needle, drift, lap and place texts,
// the bend arrow and the checkpoint marker, and the start countdown's images
// and clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driving_world.h"
#include "race/hud.h"
#include "race/lifecycle.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"

namespace {

// The cases fit a factor of about 10.5 with the fraction dropped: 25 gives 262.5 and shows 262,
// 0.09 gives 0.945 and shows 0. A single digit is padded with one space.
TEST(Hud, SpeedIsShownInKilometresAnHourTruncated) {
    const struct {
        float speed;
        const char* text;
    } cases[] = {{10.0f, "105"}, {0.09f, " 0"}, {0.0f, " 0"}, {0.5f, " 5"}, {25.0f, "262"}};
    resetDrivingState();
    for (const auto& c : cases) {
        hudSpeed = c.speed;
        HudTexts texts;
        formatHudTexts(texts);
        EXPECT_STREQ(texts.speed, c.text) << c.speed;
    }
}

TEST(Hud, RevNeedleTurnsClockwiseFromItsRestAndStops) {
    const struct {
        float rpm;
        float degrees;
    } cases[] = {{0.0f, 152.5f}, {900.0f, 152.5f}, {1000.0f, 152.5f}, {4000.0f, 47.5f},
                 {7942.0f, -90.47f}, {8000.0f, -90.5f}, {12000.0f, -90.5f}};
    for (const auto& c : cases) EXPECT_NEAR(revNeedleAngle(c.rpm), c.degrees, 1e-3f) << c.rpm;
}

// Opacity fits a fifth of the score, held at 1, so 2.5 points give 0.5. The colour index goes 0,
// 2, 1 as the score rises, not in number order: 50 still has colour 2 and 51 has colour 1.
TEST(Hud, DriftTextFadesInAndChangesColourWithThePoints) {
    const struct {
        float score;
        bool shown;
        int color;
        float alpha;
        const char* text;
    } cases[] = {
        {0.0f, false, 0, 1.0f, nullptr},   {0.05f, false, 0, 1.0f, nullptr}, {2.5f, true, 0, 0.5f, "Drift  + 2"},
        {25.0f, true, 0, 1.0f, "Drift  +25"}, {30.0f, true, 2, 1.0f, "Drift  +30"}, {50.0f, true, 2, 1.0f, "Drift  +50"},
        {51.0f, true, 1, 1.0f, "Drift  +51"}, {120.7f, true, 1, 1.0f, "Drift  +120"},
    };
    resetDrivingState();
    for (const auto& c : cases) {
        const DriftText drift = driftTextFor(c.score);
        EXPECT_EQ(drift.shown, c.shown) << c.score;
        // Hidden rows carry a null text, so they must leave the loop before the string comparison.
        if (!c.shown) continue;
        EXPECT_EQ(drift.color, c.color) << c.score;
        EXPECT_FLOAT_EQ(drift.alpha, c.alpha) << c.score;
        // driftTextFor takes the score as an argument, but formatHudTexts reads the global, so
        // both need the same value.
        driftScore = c.score;
        HudTexts texts;
        formatHudTexts(texts);
        EXPECT_STREQ(texts.drift, c.text);
    }
}

// The leading spaces are part of the layout: the lap number is the sixth character and its total
// the eighth, the place the seventh and its total the ninth, which leaves one position free
// between each pair. A lap count of 0 already shows as lap 1.
TEST(Hud, LapAndPlaceTextsSitRoundTheirSlashes) {
    const struct {
        int lapCount, raceLaps, place;
        const char *lap, *laps, *placeText;
    } cases[] = {
        {0, 1, 4, "     1", "       1", "      4"},
        {1, 1, 4, "     1", "       1", "      4"},
        {2, 4, 2, "     2", "       4", "      2"},
        {3, 4, 1, "     3", "       4", "      1"},
    };
    resetDrivingState();
    for (const auto& c : cases) {
        raceCars[0].lapCount = c.lapCount;
        raceLapCount = c.raceLaps;
        playerPlace = c.place;
        HudTexts texts;
        formatHudTexts(texts);
        EXPECT_STREQ(texts.lapNumber, c.lap) << c.lapCount;
        EXPECT_STREQ(texts.lapTotal, c.laps) << c.raceLaps;
        EXPECT_STREQ(texts.placeNumber, c.placeText) << c.place;
        EXPECT_STREQ(texts.placeTotal, "        4");
    }
    // The lap and place values are globals, so they are put back before another test reads them.
    resetDrivingState();
}

// Opacity is the fraction of the second that has passed, so slot 45 at 4.25 has 0.25. The start
// image, slot 43, lasts two seconds instead: it rises to 1 at 7 and falls again until 8. On the
// exact seconds 3, 4, 5, 6 and 8 nothing is shown.
TEST(Countdown, ShowsEachImageFadingInOverItsSecond) {
    const struct {
        float t;
        int slot;   // 0: nothing
        float alpha;
    } cases[] = {
        {0.0f, 0, 0}, {2.99f, 0, 0},    {3.0f, 0, 0},      {3.5f, 46, 0.5f}, {4.0f, 0, 0},
        {4.25f, 45, 0.25f}, {5.0f, 0, 0}, {5.9f, 44, 0.9f}, {6.0f, 0, 0},     {6.5f, 43, 0.5f},
        {7.0f, 43, 1.0f},   {7.25f, 43, 0.75f}, {7.99f, 43, 0.01f}, {8.0f, 0, 0}, {9.5f, 0, 0},
    };
    for (const auto& c : cases) {
        CountdownImage image;
        // The return value alone tells whether there is an image; its fields are looked at only
        // when there is one.
        ASSERT_EQ(countdownImageAt(c.t, image), c.slot != 0) << c.t;
        if (c.slot == 0) continue;
        EXPECT_EQ(image.slot, c.slot) << c.t;
        EXPECT_NEAR(image.alpha, c.alpha, 1e-4f) << c.t;
        // The counts are 128 x 128 in the middle, the start image 256 x 128.
        const float width = c.slot == 43 ? 256.0f : 128.0f;
        // Halves of these widths are exact in a float, so plain equality works: 336 to 464 for a
        // count, 272 to 528 for the start image.
        EXPECT_EQ(image.x0, 400.0f - width / 2) << c.t;
        EXPECT_EQ(image.x1, 400.0f + width / 2) << c.t;
        EXPECT_EQ(image.y0, 236.0f);
        EXPECT_EQ(image.y1, 364.0f);
    }
}

// Each call adds 0.01 x dt seconds, with dt held at 9.5, so 20 and 100 both move the clock from
// 1.0 to 1.095. The release depends on the clock's value and not on crossing 6 in this call: a
// countdown still active at 9.98 is released at 9.99. Past 10 the clock returns to 0.
TEST(Countdown, ReleasesTheCarsPastSixAndEndsPastTen) {
    const struct {
        float before;
        float dt;
        bool active;
        float after;
    } cases[] = {
        {5.98f, 1.0f, true, 5.99f}, {5.995f, 1.0f, false, 6.005f}, {9.98f, 1.0f, false, 9.99f},
        {9.995f, 1.0f, false, 0.0f}, {1.0f, 9.5f, true, 1.095f}, {1.0f, 20.0f, true, 1.095f},
        {1.0f, 100.0f, true, 1.095f}, {1.0f, 0.0f, true, 1.0f},
    };
    for (const auto& c : cases) {
        countdownActive = true;
        raceTimer = c.before;
        advanceCountdownClock(c.dt);
        EXPECT_EQ(countdownActive, c.active) << c.before << " + " << c.dt;
        EXPECT_NEAR(raceTimer, c.after, 1e-4f) << c.before << " + " << c.dt;
    }
    // Exactly 6 still holds the cars.
    countdownActive = true;
    raceTimer = 6.0f;
    advanceCountdownClock(0.0f);
    EXPECT_TRUE(countdownActive);
}

TEST(Countdown, EndsAtAnyTimeFactor) {
    for (float dt : {0.5f, 1.0f, 6.5f, 9.4f, 9.5f, 9.6f, 20.0f, 100.0f, 1e6f}) {
        countdownActive = true;
        raceTimer = 0.0f;
        int frames = 0;
        int releasedAt = -1;
        // The clock starts at 0, so the active flag gets the loop going; after the release the
        // running clock keeps it going until it is reset to 0. The frame limit turns a countdown
        // that never ends into a failure instead of a hang; the slowest case, dt 0.5, needs about
        // 2000 frames.
        while ((countdownActive || raceTimer > 0.0f) && frames < 10000) {
            advanceCountdownClock(dt);
            ++frames;
            if (!countdownActive && releasedAt < 0) releasedAt = frames;
        }
        EXPECT_FALSE(countdownActive) << dt;
        EXPECT_EQ(raceTimer, 0.0f) << dt;
        // Six seconds at the frame's step, the step never above 0.095 seconds.
        const float step = 0.01f * std::min(dt, 9.5f);
        // Two frames of slack cover the strict comparison and the rounding of the summed steps. At
        // the largest step, 0.095, the quotient is 63.2 and the release comes on frame 64.
        EXPECT_NEAR(releasedAt, 6.0f / step, 2.0f) << dt;
        EXPECT_NEAR(frames, 10.0f / step, 2.0f) << dt;
    }
}

// The bend arrow and the marker on a small square course.
class CourseHud : public ::testing::Test {
protected:
    void SetUp() override {
        resetDrivingState();
        // Counter-clockwise seen from above: along +x, then a left turn toward -z.
        setCourse({v3(0, 0, 0), v3(100, 0, 0), v3(100, 0, -100), v3(0, 0, -100)});
    }
    // The course is global state too, so the square must not stay behind for other tests.
    void TearDown() override { resetDrivingState(); }
    static PhysVector3 v3(float x, float y, float z) { return makePhysVector3(x, y, z); }
};

// The bend is in radians and positive to the left. Nearness fits about 1 - d x d / 30000 for the
// distance d to the next waypoint: 100 gives 0.667, and 200 gives -0.333 with the arrow still
// reported as shown. The velocity must lie within 45 degrees of the leg leading to that waypoint,
// which the 44 and 46 degree rows enclose.
TEST_F(CourseHud, ArrowShowsTheBendAtTheNextWaypointOnlyAlongTheCourse) {
    const struct {
        const char* what;
        PhysVector3 position, velocity;
        int next;
        bool countdown, finished, shown;
        float bend, nearness;
    } cases[] = {
        // At waypoint 1 the course turns left by a right angle.
        {"approaching a left bend", v3(90, 0, 0), v3(10, 0, 0), 1, false, false, true, 1.5708f, 0.99567f},
        {"further off it fades", v3(0, 0, 0), v3(10, 0, 0), 1, false, false, true, 1.5708f, 0.666f},
        {"beyond 173 it is gone", v3(-100, 0, 0), v3(10, 0, 0), 1, false, false, true, 1.5708f, -0.333f},
        {"against the course", v3(90, 0, 0), v3(-10, 0, 0), 1, false, false, false, 0, 0},
        {"46 degrees off", v3(90, 0, 0), v3(0.6947f, 0, -0.7193f), 1, false, false, false, 0, 0},
        {"44 degrees off", v3(90, 0, 0), v3(0.7193f, 0, -0.6947f), 1, false, false, true, 1.5708f, 0.99567f},
        // At the lap line W-1 is the course's last waypoint.
        {"at the lap line", v3(0, 0, -90), v3(0, 0, 10), 0, false, false, true, 1.5708f, 0.72927f},
        {"during the countdown", v3(90, 0, 0), v3(10, 0, 0), 1, true, false, false, 0, 0},
        {"after the finish", v3(90, 0, 0), v3(10, 0, 0), 1, false, true, false, 0, 0},
        {"next waypoint past the course", v3(90, 0, 0), v3(10, 0, 0), 4, false, false, false, 0, 0},
        {"negative next waypoint", v3(90, 0, 0), v3(10, 0, 0), -1, false, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        countdownActive = c.countdown;
        raceFinished = c.finished;
        const TurnIndicator arrow = turnIndicatorFor(c.position, c.velocity, c.next);
        EXPECT_EQ(arrow.shown, c.shown) << c.what;
        // The bend and nearness of a hidden arrow are not compared, so the zeros in those rows
        // demand nothing.
        if (!c.shown) continue;
        EXPECT_NEAR(arrow.bend, c.bend, 1e-3f) << c.what;
        EXPECT_NEAR(arrow.nearness, c.nearness, 2e-3f) << c.what;
    }
}

TEST_F(CourseHud, NoCourseShowsNeitherArrowNorMarker) {
    // With a count of 0 even index 0 is out of range, although it is valid on the square set up
    // before.
    waypointCount = 0;
    raceCars[0].nextWaypoint = 0;
    EXPECT_FALSE(turnIndicatorFor(v3(0, 0, 0), v3(1, 0, 0), 0).shown);
    EXPECT_EQ(markerWaypoint(), -1);
}

// An index is returned only from 0 to 3 on this four-point course, and only with both flags off;
// otherwise the result is -1.
TEST_F(CourseHud, MarkerStandsUnderTheNextWaypointWhileRacing) {
    const struct {
        int next;
        bool countdown, finished;
        int expected;
    } cases[] = {{0, false, false, 0}, {3, false, false, 3}, {4, false, false, -1}, {-1, false, false, -1},
                 {2, true, false, -1}, {2, false, true, -1}};
    for (const auto& c : cases) {
        raceCars[0].nextWaypoint = c.next;
        countdownActive = c.countdown;
        raceFinished = c.finished;
        EXPECT_EQ(markerWaypoint(), c.expected) << c.next << c.countdown << c.finished;
    }
}

// The angle moves 1.5 degrees per unit of dt, first down if above the target, then up if below it.
// With a target of 57.3, 58.5 drops to 57 and climbs back to 58.5, so it comes to rest up to a
// step away from the target instead of swinging. Targets are limited to 90 degrees either way.
TEST(Hud, ArrowAngleFollowsItsTargetAndSettlesWithinAStep) {
    const struct {
        float angle, bend, dt, expected;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, 1.5f},      // toward 57.3 degrees
        {57.0f, 1.0f, 1.0f, 58.5f},    // one step past it: it settles there
        {58.5f, 1.0f, 1.0f, 58.5f},    // down past it and back up again
        {0.0f, -3.0f, 2.0f, -3.0f},    // a bend sharper than 90 aims at -90
        {-90.0f, -3.0f, 1.0f, -90.0f}, // down at -90 both tests fail
        {89.0f, 3.0f, 1.0f, 90.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(stepTurnIndicatorAngle(c.angle, c.bend, c.dt), c.expected) << c.angle << " " << c.bend;
}

// The values fit 0.7 + 0.3 x sin(0.05 x angle): 31.4159 is a quarter period and gives the peak of
// 1.0, 94.2478 is three quarters and gives the low of 0.4.
TEST(Hud, MarkerRedPulsesWithItsAngle) {
    EXPECT_FLOAT_EQ(markerRed(0.0f), 0.7f);
    EXPECT_NEAR(markerRed(31.4159f), 1.0f, 1e-5f);
    EXPECT_NEAR(markerRed(94.2478f), 0.4f, 1e-5f);
    EXPECT_NEAR(markerRed(125.6637f), 0.7f, 1e-4f) << "one period is 2 pi / 0.05";
}

}  // namespace
