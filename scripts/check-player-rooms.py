#!/usr/bin/env python3
"""Checks the order of the player's rooms (README, Layout: the player's
rows): each room includes only rooms below it, but for the includes listed
in KNOWN_UP, each with the reason it still runs up.

A room is a folder of player/ (player/demux/) or a file family at the top
of player/ (player/FFPlay.h and .cpp). An include is an
`#include "player/..."` line of a file under player/; it runs up when the
included file's room stands above the including file's room in ORDER.

The check prints its figure: the room-to-room arrows (pairs of rooms joined
by at least one include), how many of them run up, and the include lines
behind those. It fails on an include that runs up and is not listed, and on
a listed one that no longer runs up (the list only shrinks).

usage: scripts/check-player-rooms.py [--list]   (--list: every up-running include)
"""

import os
import re
import sys

# Bottom to top.
ORDER = [
    "PlayerTypes",  # the player's enumerations and event types
    "VideoState",  # the playback record
    "events",  # the event ring and the position reports' rules
    "PlaybackOwner",  # the player as the playback's threads see it
    "video",  # the video decode thread and the picture queue
    "subtitle",  # the subtitle thread and queue
    "display",  # the clocks, the pause, the refresh and the drawing
    "audio",  # the sound object and SDL's audio callback
    "demux",  # the demux thread, the seek, the stream decoders
    "core",  # the core: opening and closing, the play and event threads
    "FFPlay",  # the component
    "control",  # the component's operations on the playback
]

# Room pairs whose includes still run up, with the reason.
KNOWN_UP = {
    ("VideoState", "demux"): "the record holds the packet queues and the seek",
    ("VideoState", "display"): "the record holds the picture's place (PictureRect)",
    ("VideoState", "subtitle"): "the record holds the subtitle queue",
    ("VideoState", "audio"): "the record holds the sound",
    ("video", "display"): "the due time, the overlay request, the step's pause",
    ("core", "FFPlay"): "the position check seeks through the component",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"(player/[^"]+)"', re.M)


def room(path):
    parts = path.split("/")
    if len(parts) == 2:
        return os.path.splitext(parts[1])[0]
    return parts[1]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    rank = {name: i for i, name in enumerate(ORDER)}
    arrows = {}
    unknown_rooms = set()
    for folder, _, files in os.walk("player"):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as source:
                text = source.read()
            for included in INCLUDE.findall(text):
                pair = (room(path), room(included))
                if pair[0] == pair[1]:
                    continue
                for r in pair:
                    if r not in rank:
                        unknown_rooms.add(r)
                arrows.setdefault(pair, []).append((path, included))
    if unknown_rooms:
        print("check-player-rooms: rooms missing from ORDER: " + ", ".join(sorted(unknown_rooms)))
        return 1
    up = {pair: lines for pair, lines in arrows.items() if rank[pair[1]] > rank[pair[0]]}
    count = sum(len(lines) for lines in up.values())
    print("player rooms: %d of %d room-to-room arrows run up (%d include lines)"
          % (len(up), len(arrows), count))
    rc = 0
    for pair, lines in sorted(up.items()):
        if pair not in KNOWN_UP or "--list" in sys.argv:
            for path, included in lines:
                print("  %s -> %s (%s above %s)" % (path, included, pair[1], pair[0]))
        if pair not in KNOWN_UP:
            rc = 1
    for pair in sorted(set(KNOWN_UP) - set(up)):
        print("  %s -> %s no longer runs up: take it off KNOWN_UP" % pair)
        rc = 1
    if rc:
        print("check-player-rooms: the player's rooms include rooms above them (README, Layout)")
    return rc


if __name__ == "__main__":
    sys.exit(main())
