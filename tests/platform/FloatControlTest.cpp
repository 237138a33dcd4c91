/*
 * Checks that SaveAndMask turns off every floating-point trap and that Restore brings back the
 * mask saved before. The trap mask is set and read through glibc's feenableexcept and fegetexcept.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "platform/FloatControl.h"

TEST(FloatControl, MasksEveryTrapAndRestoresThePreviousMask)
{
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    ASSERT_EQ(fegetexcept(), FE_DIVBYZERO | FE_INVALID);

    FloatControl::SaveAndMask();
    EXPECT_EQ(fegetexcept(), 0);
    // volatile keeps the compiler from folding 1.0 / 0.0 at build time, so the division really
    // runs under the masked state.
    volatile double zero = 0.0;
    const double quotient = 1.0 / zero;  // would raise SIGFPE if still trapped
    EXPECT_TRUE(std::isinf(quotient));
    volatile double invalid = std::sqrt(-1.0 * (1.0 + zero));
    EXPECT_TRUE(std::isnan(invalid));

    FloatControl::Restore();
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO | FE_INVALID);
    // Traps are turned off and the flags cleared so that later tests start from the default state.
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
}

TEST(FloatControl, RestoreWithoutSaveChangesNothing)
{
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_OVERFLOW);
    FloatControl::Restore();
    EXPECT_EQ(fegetexcept(), FE_OVERFLOW);
    fedisableexcept(FE_ALL_EXCEPT);
}
