#pragma once
// Stepping back from a place a seek cannot reach: each step twice as far
// back as the one before, never below a floor, until the library accepts a
// seek to the place or the steps run out.

#include <algorithm>
#include <cstdint>

class TSeekBackOff {
public:
    // APlace: where the seeks stand before the first step.
    TSeekBackOff(int64_t AFirstStep, int AMaxSteps, int64_t AFloor, int64_t APlace)
        : FStep(AFirstStep), FMaxSteps(AMaxSteps), FFloor(AFloor), FPlace(APlace)
    {}

    // Steps back from AReference and calls ASeek(place) at each place until
    // it accepts (true), the steps run out or the floor has been tried
    // (false). At least one step is taken when any is left.
    template <typename TSeek>
    bool StepBack(int64_t AReference, TSeek&& ASeek)
    {
        while (FTaken < FMaxSteps) {
            FPlace = std::max(FFloor, AReference - FStep);
            FStep *= 2;
            ++FTaken;
            if (ASeek(FPlace))
                return true;
            if (FPlace == FFloor)
                return false;
        }
        return false;
    }

    // False once the steps have run out or the place lies at the floor.
    bool CanStepBack() const { return FTaken < FMaxSteps && FPlace > FFloor; }
    // The place last tried, else the one given at the start.
    int64_t Place() const { return FPlace; }

private:
    int64_t FStep;
    int FMaxSteps;
    int FTaken = 0;
    int64_t FFloor;
    int64_t FPlace;
};
