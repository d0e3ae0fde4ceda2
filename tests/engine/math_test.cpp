/*
 * Checks which way a turn about each axis goes, then reads Euler angles back from a combined
 * rotation.
 */
#include "engine/Math.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Math, EulerRoundTripsAndRotatesVectors) {
    struct Case {
        Vector3 euler;
        Vector3 v;
        Vector3 expect;
    };
    // A quarter turn about y takes +z to +x, about x takes +z to -y, and about z takes +x to +y.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        Vector3 r = Quaternion::Euler(c.euler) * c.v;
        EXPECT_NEAR(r.x, c.expect.x, 1e-5);
        EXPECT_NEAR(r.y, c.expect.y, 1e-5);
        EXPECT_NEAR(r.z, c.expect.z, 1e-5);
    }
    Vector3 e = Quaternion::Euler(30, 45, 10).EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
}
