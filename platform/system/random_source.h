#pragma once

#include <memory>

// Uniform fractions in [0, 1). The game seeds its source from the time of day; tests seed
// theirs as they like.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;

    // A whole number from 1 to n: the integer part of r * n, plus 1.
    int uniform(int n) { return static_cast<int>(next() * n) + 1; }
};

std::unique_ptr<RandomSource> makeSeededRandom(unsigned long long seed);
std::unique_ptr<RandomSource> makeTimeSeededRandom();
