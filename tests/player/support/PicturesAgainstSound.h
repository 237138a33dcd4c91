#pragma once
// The pictures of a playback against its sound: the audio clock read over
// the wall clock, when each picture was shown, and the stretches in which a
// loaded machine held a thread of the playback back. A loaded machine can
// hold back a thread of the playback (it stands ready to run without a
// processor), the X server, or the disk driver's sound: a picture is then
// late or early whatever the player does; the player closes such a gap over
// the next pictures, one picture's time at a time. Pictures shown in that
// stretch measure the machine, not the player.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "player/FFPlay.h"

// Wall-clock seconds in which pictures shown measure the machine.
struct TDisturbance {
    double from, to;
};

struct TSyncRun {
    int pictures = 0;
    // Seconds between a picture's time and the audio clock when it was shown.
    double worst = 0.0;
};

// Enough pictures measured (more than AMinimum), each shown within a tenth
// of a second of the sound.
::testing::AssertionResult InStep(const TSyncRun& ARun, int AMinimum = 20);

// What one run read: the audio clock over the wall clock, and when each
// picture was shown (its time to the wall clock of its showing).
struct TReadings {
    std::vector<std::pair<double, double>> audio;  // wall, audio clock
    std::map<double, double> shown;                // picture time, wall
    std::vector<TDisturbance> disturbances;

    // The audio clock at AWall, between the two readings around it.
    double AudioAt(double AWall) const;
    // Whether AWall lies in a stretch the machine held back.
    bool Disturbed(double AWall) const;
    // The pictures shown outside every disturbance, while the sound played
    // from AFrom to ATo seconds.
    TSyncRun Undisturbed(double AFrom, double ATo) const;
};

// Reads the open playback of APlayer until its sound has played to AUntil
// seconds and half a second more (or a generous limit passes).
TReadings ReadAgainstSound(TCustomPlayer& APlayer, double AUntil);
