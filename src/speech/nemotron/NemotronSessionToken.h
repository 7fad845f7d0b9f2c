// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QUuid>

namespace qm {

// The handle a caller holds for one live session of the streaming engine:
// a new random id for every begun session.
struct NemotronSessionToken {
    QUuid id;

    static NemotronSessionToken make() { return {QUuid::createUuid()}; }

    bool operator==(const NemotronSessionToken&) const = default;
};

inline size_t qHash(const NemotronSessionToken& token, size_t seed = 0)
{
    return qHash(token.id, seed);
}

} // namespace qm
