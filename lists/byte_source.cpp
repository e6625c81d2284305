/*
 * Hands out text held in memory piece by piece, advancing a position until nothing is left.
 */
#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace lists {

Result<std::size_t> TextSource::read(char* into, std::size_t size) {
    const std::size_t n = std::min(size, m_text.size() - m_pos);
    std::memcpy(into, m_text.data() + m_pos, n);
    m_pos += n;
    return n;
}

} // namespace lists
