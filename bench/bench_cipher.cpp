// Throughput of the list cipher against OpenSSL's RC4, in the same binary and run, so that the
// ratio of the two is measured on the same machine under the same load.
#include "lists/cipher.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace {

// The default list key: 19 bytes, so OpenSSL must be told the key length.
constexpr std::string_view kKey = "QuizGateKey93MRT8bn";
constexpr std::size_t kBufferSize = std::size_t{64} << 20;

std::vector<std::uint8_t> randomBuffer(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    std::mt19937_64 random(6229);
    for (std::size_t k = 0; k + 8 <= size; k += 8) {
        const std::uint64_t word = random();
        std::memcpy(data.data() + k, &word, 8);
    }
    return data;
}

// An OpenSSL RC4 context keyed with the whole list key, or null when RC4 is not available.
EVP_CIPHER_CTX* openSslRc4(std::string_view key) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (ctx == nullptr || EVP_CipherInit_ex(ctx, EVP_rc4(), nullptr, nullptr, nullptr, 1) != 1 ||
        EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())) != 1 ||
        EVP_CipherInit_ex(ctx, nullptr, nullptr, keyBytes, nullptr, 1) != 1) {
        EVP_CIPHER_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

bool openSslApply(EVP_CIPHER_CTX* ctx, std::uint8_t* data, std::size_t size) {
    int written = 0;
    return EVP_CipherUpdate(ctx, data, &written, data, static_cast<int>(size)) == 1 &&
           static_cast<std::size_t>(written) == size;
}

// The comparison means something only if both sides compute the same keystream.
bool sameOutputAsOpenSsl() {
    auto ours = randomBuffer(1 << 20);
    auto theirs = ours;
    lists::Rc4 rc4;
    rc4.rekey(kKey);
    // Odd lengths, so any unrolled loop also runs its tail.
    for (std::size_t done = 0, step = 1; done < ours.size(); step = step * 3 + 1) {
        const std::size_t n = std::min(step % 8191, ours.size() - done);
        rc4.apply(ours.data() + done, n);
        done += n;
    }
    EVP_CIPHER_CTX* ctx = openSslRc4(kKey);
    const bool ok = ctx != nullptr && openSslApply(ctx, theirs.data(), theirs.size());
    EVP_CIPHER_CTX_free(ctx);
    return ok && ours == theirs;
}

void Rc4Apply(benchmark::State& state) {
    auto data = randomBuffer(kBufferSize);
    lists::Rc4 rc4;
    rc4.rekey(kKey);
    for (auto _ : state) {
        rc4.apply(data.data(), data.size());
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(data.size()));
}

// As a list is read: re-key, then transform the whole file.
void CryptBytes(benchmark::State& state) {
    auto data = randomBuffer(kBufferSize);
    for (auto _ : state) {
        lists::cryptBytes(std::span<std::uint8_t>(data), kKey);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(data.size()));
}

void OpenSslRc4(benchmark::State& state) {
    auto data = randomBuffer(kBufferSize);
    EVP_CIPHER_CTX* ctx = openSslRc4(kKey);
    if (ctx == nullptr) {
        state.SkipWithError("OpenSSL has no RC4 (legacy provider missing)");
        return;
    }
    for (auto _ : state) {
        if (!openSslApply(ctx, data.data(), data.size())) {
            state.SkipWithError("EVP_CipherUpdate failed");
            break;
        }
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(data.size()));
}

BENCHMARK(Rc4Apply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CryptBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenSslRc4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // RC4 lives in OpenSSL 3's legacy provider; loading it replaces the implicit default one.
    if (OSSL_PROVIDER_load(nullptr, "legacy") == nullptr ||
        OSSL_PROVIDER_load(nullptr, "default") == nullptr) {
        std::fprintf(stderr, "bench_cipher: cannot load OpenSSL's legacy provider\n");
        return 2;
    }
    if (!sameOutputAsOpenSsl()) {
        std::fprintf(stderr, "bench_cipher: the list cipher and OpenSSL's RC4 disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
