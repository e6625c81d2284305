#include "platform/system/random_source.h"

#include <QTime>

#include <chrono>
#include <random>

namespace {

class MersenneRandom final : public RandomSource {
public:
    explicit MersenneRandom(unsigned long long seed) : m_engine(seed) {}
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

private:
    std::mt19937_64 m_engine;
};

} // namespace

std::unique_ptr<RandomSource> makeSeededRandom(unsigned long long seed) {
    return std::make_unique<MersenneRandom>(seed);
}

std::unique_ptr<RandomSource> makeTimeSeededRandom() {
    // The time of day alone repeats between runs started in the same millisecond of two days;
    // the steady clock tells them apart.
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    return makeSeededRandom(
        static_cast<unsigned long long>(QTime::currentTime().msecsSinceStartOfDay()) ^
        (static_cast<unsigned long long>(steady) << 20));
}
