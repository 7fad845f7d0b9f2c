// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Json.h"

#include <QByteArray>

namespace qm::fuzz {

// Reads `bytes` as a stored record of type Record (its fromJson over a JSON
// object) and, when that succeeds, writes it back: the written form must read
// again as the same record. A record that does not read is what a store
// skips, never a fault. The written forms are compared, so a lone surrogate
// that a "\u" escape put into a text, written as a replacement character,
// compares equal.
template <typename Record>
void checkJsonRecordRoundTrip(const QByteArray& bytes)
{
    Record record;
    try {
        record = Record::fromJson(json::parseObject(bytes));
    } catch (const json::JsonError&) {
        return;
    }
    const QByteArray written = json::write(record.toJson());
    try {
        if (json::write(Record::fromJson(json::parseObject(written)).toJson()) != written)
            __builtin_trap();
    } catch (const json::JsonError&) {
        __builtin_trap();
    }
}

} // namespace qm::fuzz
