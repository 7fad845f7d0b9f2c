// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationResumeStoreCompletedChunk.h"

#include "base/JsonFields.h"

namespace qm {

// Converts one chunk entry to JSON and back under the same six keys, each of which is required
// when reading.
QJsonObject TranslationResumeStore::CompletedChunk::toJson() const
{
    return QJsonObject{{u"id"_qs, id},
                       {u"index"_qs, index},
                       {u"total"_qs, total},
                       {u"sourceSHA256"_qs, sourceSHA256},
                       {u"translatedSHA256"_qs, translatedSHA256},
                       {u"fileName"_qs, fileName}};
}

TranslationResumeStore::CompletedChunk TranslationResumeStore::CompletedChunk::fromJson(const QJsonObject& object)
{
    using namespace json;
    // The braces fill the fields by position, so this order must follow the declaration. Swapping
    // index and total would still compile and silently exchange them.
    return {requireString(object, u"id"_qs),           requireInt(object, u"index"_qs),
            requireInt(object, u"total"_qs),           requireString(object, u"sourceSHA256"_qs),
            requireString(object, u"translatedSHA256"_qs), requireString(object, u"fileName"_qs)};
}

} // namespace qm
