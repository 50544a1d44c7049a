#pragma once
// Sample-level stage: the level's music "calm" on the audio kit's null output. Loading reads its
// data, the end of loading opens its stream, play starts it; paint points raise the stems the
// progress mix brings in, beats come a beat apart on the stream's own clock, and the level's end
// unloads it.

#include <functional>

#include "engine/Core/TTypes.h"

namespace SampleLevelMusic {

// At the continue prompt: "calm" loaded, its stream not opened yet.
void CheckLoaded();
// In play: the stream open and playing. Points through the paint road move the stems' speaker
// levels to the new progress, and beats follow MUSIC_BEAT_MS apart within a frame (a_fnFrame
// runs one frame of a_fFrameTime, false when the game stopped).
void CheckPlaying(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime);
// After the level: no stream, nothing of "calm" left.
void CheckUnloaded();

} // namespace SampleLevelMusic
