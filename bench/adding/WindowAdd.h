// A folder of files added through the main window's folder add, in this
// process, offscreen: the figures of the add command, and of a Start of the
// rows it added.
#pragma once

#include <string>

// How the tasks of a Start are made, if one follows the add.
enum class TStartKind {
    skNone,
    skSideBySide,    // the window's Start: made on workers while the window runs
    skOnMainThread,  // the rows' tasks made on the main thread one after the other
};

struct TAddFigures {
    bool Ok = false;
    char Error[512] = {};
    double Seconds = 0;      // the add command, from the folder chosen to its end
    double CpuSeconds = 0;   // user and system time of it
    double MainSeconds = 0;  // of that, the main thread's
    long Faults = 0;         // its minor page faults
    int Rows = 0;            // the rows it added
    // The Start that followed: the command's own time (until it returned),
    // until the queue started with every task, and the main thread's CPU
    // time in between.
    double StartSeconds = 0;
    double QueueSeconds = 0;
    double StartMainSeconds = 0;
    // The Stop of that run once its tasks convert (the window's Start only):
    // the command's own time, the longest the window's thread then went
    // without handling its events, and the time until Stop's steps were
    // through (its second included).
    double StopSeconds = 0;
    double StopLongestBlock = 0;
    double StopEndSeconds = 0;
};

// Adds every file of AFolder through a new main window whose program folder
// is AProgramFolder, with AProbeThreads as the window's AddProbeThreads (0:
// each file probed at its turn, one after the other), then starts the rows
// as AStart says and stops them once the queue has started (with the
// window's Stop for the window's Start). Run it in a
// process of its own: it makes the application object and starts the
// engine.
TAddFigures AddFolderThroughWindow(const std::string& AFolder, const std::string& AProgramFolder,
                                   int AProbeThreads, TStartKind AStart = TStartKind::skNone);
