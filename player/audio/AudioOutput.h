#pragma once
// The playback's sound: SDL's audio callback takes packets from the audio
// queue, decodes them into signed 16-bit blocks at the device's layout and
// rate, follows the master clock when sound is not the master, keeps the
// audio display's ring, and hands the bytes over at the player's volume.

#include <cstdint>

#include "player/VideoState.h"

// The SDL audio callback; AOpaque is the playback record.
void AudioCallback(void* AOpaque, uint8_t* AStream, int ALength);
// Bytes of the next block, now in audio_buf; -1 when none is at hand.
int DecodeAudioFrame(PVideoState AState);
// The block's byte count corrected towards the master clock.
int SyncAudioSamples(PVideoState AState, uint8_t* ASamples, int ASize);
// The same for a known difference of the audio clock from the master clock
// (seconds): shortens the block or lengthens it by repeating its last
// sample frame, within 90 to 110 percent and the block buffer.
int CorrectAudioLength(PVideoState AState, uint8_t* ASamples, int ASize, double ADiff);
// Appends the block's samples to the audio display's ring.
void StoreDisplaySamples(PVideoState AState, const uint8_t* ASamples, int ASize);
