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

// Plays through Qt Multimedia, loaded with the first sound from the module beside the programs
// (libbrivo_sound.so, in the layout's module folder). Without the module nothing is heard.
std::unique_ptr<SoundPlayer> makeQtSoundPlayer();
