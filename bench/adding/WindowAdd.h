// A folder of files added through the main window's folder add, in this
// process, offscreen: the figures of the add command.
#pragma once

#include <string>

struct TAddFigures {
    bool Ok = false;
    char Error[512] = {};
    double Seconds = 0;      // the add command, from the folder chosen to its end
    double CpuSeconds = 0;   // user and system time of it
    double MainSeconds = 0;  // of that, the main thread's
    long Faults = 0;         // its minor page faults
    int Rows = 0;            // the rows it added
};

// Adds every file of AFolder through a new main window whose program folder
// is AProgramFolder, with AProbeThreads as the window's AddProbeThreads (0:
// each file probed at its turn, one after the other). Run it in a process of
// its own: it makes the application object and starts the engine.
TAddFigures AddFolderThroughWindow(const std::string& AFolder, const std::string& AProgramFolder,
                                   int AProbeThreads);
