// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationResumeStoreCompletedOutput.h"

#include "base/JsonFields.h"

namespace qm {

// Converts the record of a finished output to JSON and back; the path is stored as given.
QJsonObject TranslationResumeStore::CompletedOutput::toJson() const
{
    return QJsonObject{{u"path"_qs, path}, {u"byteCount"_qs, byteCount}, {u"sha256"_qs, sha256}};
}

TranslationResumeStore::CompletedOutput TranslationResumeStore::CompletedOutput::fromJson(const QJsonObject& object)
{
    using namespace json;
    // Values go to the fields by position, in the order path, byteCount, sha256.
    return {requireString(object, u"path"_qs), requireInt(object, u"byteCount"_qs),
            requireString(object, u"sha256"_qs)};
}

} // namespace qm
