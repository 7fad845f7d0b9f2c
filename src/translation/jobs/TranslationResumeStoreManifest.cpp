// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationResumeStoreManifest.h"

#include "base/JsonFields.h"

namespace qm {

// Converts the whole manifest to JSON and back, leaving the configuration, chunks and output to
// their own types. A fault in the configuration or output fails the whole read, while a faulty
// chunk can be skipped if the caller asks for that.
QJsonObject TranslationResumeStore::Manifest::toJson() const
{
    QJsonObject chunks;
    for (auto it = completedChunks.cbegin(); it != completedChunks.cend(); ++it)
        chunks.insert(it.key(), it.value().toJson());
    QJsonObject object{{u"schemaVersion"_qs, schemaVersion},
                       {u"configuration"_qs, configuration.toJson()},
                       {u"completedChunks"_qs, chunks}};
    // With no output the key is left out altogether, which fromJson reads back as no output.
    if (completedOutput)
        object.insert(u"completedOutput"_qs, completedOutput->toJson());
    return object;
}

TranslationResumeStore::Manifest TranslationResumeStore::Manifest::fromJson(const QJsonObject& object,
                                                                            int* skippedChunks)
{
    using namespace json;
    Manifest manifest;
    manifest.schemaVersion = requireInt(object, u"schemaVersion"_qs);
    manifest.configuration = Configuration::fromJson(requireObject(object, u"configuration"_qs));
    const QJsonObject chunks = requireObject(object, u"completedChunks"_qs);
    for (auto it = chunks.begin(); it != chunks.end(); ++it) {
        // The try block sits inside the loop so that one bad chunk does not cost the others. With
        // a counter it is left out and counted; without one the error goes on to the caller.
        try {
            if (!it.value().isObject())
                throwFieldError(it.key(), "is not an object");
            manifest.completedChunks.insert(it.key(), CompletedChunk::fromJson(it.value().toObject()));
        } catch (const JsonError&) {
            if (!skippedChunks)
                throw;
            // The count is added to and never reset, so the caller must set it to a start value.
            ++*skippedChunks;
        }
    }
    // The one optional member: absent (or null) when no output is recorded.
    const QJsonValue output = object.value(u"completedOutput"_qs);
    // A value of another type, such as a string, passes this test and makes requireObject throw.
    if (!output.isUndefined() && !output.isNull())
        manifest.completedOutput = CompletedOutput::fromJson(requireObject(object, u"completedOutput"_qs));
    return manifest;
}

QByteArray TranslationResumeStore::Manifest::encoded() const
{
    return json::write(toJson(), {.pretty = true, .escapeSlashes = true});
}

} // namespace qm
