// SPDX-License-Identifier: GPL-3.0-or-later
// One stored research record, decoded as the repository reads a source or a
// collection file, then written back and read again.

#include "base/Json.h"
#include "research/ResearchCoding.h"
#include "research/ResearchDossier.h"
#include "research/ResearchSource.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QJsonObject object = qm::json::parseObject(bytes);
        try {
            const qm::ResearchSource source = qm::ResearchSource::fromJson(object);
            if (!(qm::ResearchSource::fromJson(qm::json::parseObject(qm::researchcoding::compactText(source.toJson()))) == source))
                __builtin_trap();
        } catch (const qm::json::JsonError&) {
        }
        const qm::ResearchDossier dossier = qm::ResearchDossier::fromJson(object);
        if (!(qm::ResearchDossier::fromJson(qm::json::parseObject(qm::researchcoding::compactText(dossier.toJson()))) == dossier))
            __builtin_trap();
    } catch (const qm::json::JsonError&) {
        // A record that does not decode is refused whole, not a fault.
    }
    return 0;
}
