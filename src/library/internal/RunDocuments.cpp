// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/RunDocuments.h"

#include "library/internal/Leb128.h"

#include <limits>

namespace qm::library {

namespace {

constexpr char listed = 'L'; // LEB128 steps, the first from 0
constexpr char mapped = 'B'; // LEB128 first key, then a bit per key from it

// A key is at least 1 and steps are at least 1, as the table's keys are.
bool readSteps(QByteArrayView bytes, qsizetype position, std::vector<qint64>& keys)
{
    constexpr auto most = quint64(std::numeric_limits<qint64>::max());
    qint64 key = 0;
    while (position < bytes.size()) {
        quint64 step = 0;
        if (!readLeb128(bytes, position, step) || step == 0 || step > most - quint64(key))
            return false;
        key += qint64(step);
        keys.push_back(key);
    }
    return true;
}

bool readBits(QByteArrayView bytes, qsizetype position, std::vector<qint64>& keys)
{
    quint64 first = 0;
    if (!readLeb128(bytes, position, first) || first == 0
        || first > quint64(std::numeric_limits<qint64>::max()) - quint64(bytes.size()) * 8)
        return false;
    const qsizetype start = position;
    // The first key's bit is always set: a map without it is not of this form.
    if (position >= bytes.size() || !(static_cast<unsigned char>(bytes[position]) & 1))
        return false;
    for (; position < bytes.size(); ++position) {
        const auto byte = static_cast<unsigned char>(bytes[position]);
        for (int bit = 0; bit < 8; ++bit) {
            if (byte & (1u << bit))
                keys.push_back(qint64(first) + (position - start) * 8 + bit);
        }
    }
    return true;
}

} // namespace

// Both forms' sizes are known from the keys: only the shorter is written,
// straight into bytes of its size. A segment writes tens of thousands of
// such rows, each of tens or hundreds of keys.
QByteArray encodeRunDocuments(const std::vector<qint64>& keys)
{
    qsizetype stepsSize = 1;
    qint64 last = 0;
    for (const qint64 key : keys) {
        stepsSize += leb128Size(quint64(key - last));
        last = key;
    }
    if (keys.size() >= 2) {
        const qint64 span = keys.back() - keys.front() + 1;
        const qsizetype header = 1 + leb128Size(quint64(keys.front()));
        if (header + (span + 7) / 8 < stepsSize) {
            QByteArray bits(header + qsizetype((span + 7) / 8), '\0');
            bits[0] = mapped;
            putLeb128(bits.data() + 1, quint64(keys.front()));
            auto* map = reinterpret_cast<unsigned char*>(bits.data() + header);
            for (const qint64 key : keys) {
                const qint64 offset = key - keys.front();
                map[offset / 8] = static_cast<unsigned char>(map[offset / 8] | (1u << (offset % 8)));
            }
            return bits;
        }
    }
    QByteArray steps(stepsSize, Qt::Uninitialized);
    char* at = steps.data();
    *at++ = listed;
    last = 0;
    for (const qint64 key : keys) {
        at = putLeb128(at, quint64(key - last));
        last = key;
    }
    return steps;
}

bool decodeRunDocuments(QByteArrayView bytes, std::vector<qint64>& keys)
{
    if (bytes.isEmpty())
        return false;
    if (bytes[0] == listed)
        return readSteps(bytes, 1, keys);
    if (bytes[0] == mapped)
        return readBits(bytes, 1, keys);
    return false;
}

} // namespace qm::library
