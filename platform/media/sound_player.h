#pragma once

#include <QString>

#include <memory>

// One player for every sound of the game: a new sound replaces the one playing, stop is
// immediate, and every error is silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& path) = 0;
    virtual void stop() = 0;
};

// Plays MP3 files on the sound server (PulseAudio, or PipeWire in its place), loaded with the
// first sound from the module beside the programs (libbrivo_sound.so, in the layout's module
// folder). Without the module or a server nothing is heard.
std::unique_ptr<SoundPlayer> makeSoundPlayer();
