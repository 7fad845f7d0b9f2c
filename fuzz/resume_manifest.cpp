// SPDX-License-Identifier: GPL-3.0-or-later
// A translation's resume manifest ("completion-manifest.json", which a shared
// folder may carry), decoded as a resumed job and the deletion of a
// translation read it, then written back: what the job writes must read back
// as the same manifest. The written form is the one compared: a lone surrogate
// that a "\u" escape put into a text has no UTF-8 form and is written as a
// replacement character.

#include "base/Json.h"
#include "translation/jobs/TranslationResumeStoreManifest.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Manifest = qm::TranslationResumeStore::Manifest;
    std::optional<Manifest> manifest;
    try {
        manifest = Manifest::fromJson(qm::json::parseObject(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    } catch (const qm::json::JsonError&) {
        return 0; // the job starts afresh and the deletion keeps the folder
    }
    // A written manifest that does not decode, or decodes to another one, is a fault.
    const QByteArray written = manifest->encoded();
    if (Manifest::fromJson(qm::json::parseObject(written)).encoded() != written)
        __builtin_trap();
    return 0;
}
