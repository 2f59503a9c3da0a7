/*
 * Checks two ways of rounding halves, to the even neighbour and away from zero, each as a double
 * and as an int, over one table and then over values an int cannot hold.
 */
#include "model/Rounding.h"

#include <gtest/gtest.h>

#include <limits>

TEST (Rounding, HalvesToEvenAndAwayFromZero)
{
    struct Case
    {
        double value;
        double toEven;
        double awayFromZero;
    };

    // 2.5 and 7234.5 tell the two rules apart, 1.5 and 9999.5 do not. The -0.0 compares equal to
    // 0.0, so the sign of a zero result is not checked.
    const Case cases[] = {
        { 0.5, 0.0, 1.0 },
        { 1.5, 2.0, 2.0 },
        { 2.5, 2.0, 3.0 },
        { -0.5, -0.0, -1.0 },
        { -1.5, -2.0, -2.0 },
        { -2.5, -2.0, -3.0 },
        { 2.4, 2.0, 2.0 },
        { 2.6, 3.0, 3.0 },
        { -2.6, -3.0, -3.0 },
        { 9999.5, 10000.0, 10000.0 },
        { 7234.5, 7234.0, 7235.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (utils::roundHalfToEven (c.value), c.toEven);
        EXPECT_EQ (utils::roundHalfAwayFromZero (c.value), c.awayFromZero);
        EXPECT_EQ (utils::roundHalfToEvenToInt (c.value), static_cast<int> (c.toEven));
        EXPECT_EQ (utils::roundHalfAwayFromZeroToInt (c.value), static_cast<int> (c.awayFromZero));
    }
}

TEST (Rounding, IntFormsSaturate)
{
    // A plain cast of these doubles to int would be undefined, so the int forms clamp to the
    // nearer limit and turn NaN into 0.
    EXPECT_EQ (utils::roundHalfToEvenToInt (1e30), std::numeric_limits<int>::max());
    EXPECT_EQ (utils::roundHalfAwayFromZeroToInt (-1e30), std::numeric_limits<int>::min());
    EXPECT_EQ (utils::roundHalfToEvenToInt (std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ (utils::roundHalfAwayFromZeroToInt (std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
}
