// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationResultDeletionReceipt.h"

#include "base/JsonFields.h"

namespace qm {

// Turns a receipt into JSON and back; both directions must use the same four keys, or receipts
// written here no longer decode.
QByteArray TranslationResultDeletion::Receipt::encoded() const
{
    const QJsonObject object{{u"version"_qs, version},
                             {u"sourcePath"_qs, sourcePath},
                             {u"outputPath"_qs, outputPath},
                             {u"sha256"_qs, sha256}};
    return json::write(object, {.pretty = false, .escapeSlashes = true});
}

std::optional<TranslationResultDeletion::Receipt> TranslationResultDeletion::Receipt::decoded(const QByteArray& bytes)
{
    try {
        const QJsonObject object = json::parseObject(bytes);
        // The first missing or mistyped key throws, so no half-filled receipt gets out. Values are
        // not judged: version 2 decodes, and plan then rejects it.
        return Receipt{json::requireInt(object, u"version"_qs), json::requireString(object, u"sourcePath"_qs),
                       json::requireString(object, u"outputPath"_qs), json::requireString(object, u"sha256"_qs)};
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

} // namespace qm
