#include "cipher.h"

#include <utility>

namespace lists {

void Rc4::rekey(std::string_view keyBytes) {
    for (std::uint32_t n = 0; n < 256; ++n) {
        m_s[n] = n;
    }
    std::uint32_t j = 0;
    const std::size_t length = keyBytes.size();
    for (std::uint32_t i = 0; i < 256; ++i) {
        const auto k = static_cast<unsigned char>(keyBytes[i % length]);
        j = (j + m_s[i] + k) & 0xFF;
        std::swap(m_s[i], m_s[j]);
    }
    m_i = 0;
    m_j = 0;
}

void Rc4::apply(std::uint8_t* data, std::size_t size) {
    std::uint32_t i = m_i;
    std::uint32_t j = m_j;
    std::uint32_t* s = m_s.data();
    for (std::size_t p = 0; p < size; ++p) {
        i = (i + 1) & 0xFF;
        const std::uint32_t si = s[i];
        j = (j + si) & 0xFF;
        const std::uint32_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        data[p] ^= static_cast<std::uint8_t>(s[(si + sj) & 0xFF]);
    }
    m_i = i;
    m_j = j;
}

namespace {
Rc4& processCipher() {
    static Rc4 cipher;
    return cipher;
}
} // namespace

void cryptBytes(std::span<std::uint8_t> data, std::string_view keyBytes) {
    Rc4& cipher = processCipher();
    if (!keyBytes.empty()) {
        cipher.rekey(keyBytes);
    }
    cipher.apply(data.data(), data.size());
}

void cryptBytes(std::span<char> data, std::string_view keyBytes) {
    cryptBytes(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(data.data()), data.size()),
               keyBytes);
}

} // namespace lists
