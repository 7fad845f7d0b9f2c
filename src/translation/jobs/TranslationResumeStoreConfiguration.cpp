// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationResumeStoreConfiguration.h"

#include "base/JsonFields.h"

#include <QJsonArray>

namespace qm {

// Compares translation configurations and converts them to JSON and back. Numbers and flags must
// match exactly, while texts go through this function and match when they are canonically
// equivalent. A new field has to be added to the comparison, the writer and the reader together.
// Left out of the comparison, it would let two differing configurations count as equal.
bool canonicallyEqual(const QString& first, const QString& second)
{
    // Identical strings are the cheap case and skip normalisation.
    if (first == second)
        return true;
    // "é" stored as U+00E9 and as U+0065 U+0301 both become U+00E9 here and compare equal. Case is
    // untouched, so "A" and "a" still differ.
    return first.normalized(QString::NormalizationForm_C) == second.normalized(QString::NormalizationForm_C);
}

bool TranslationResumeStore::Configuration::operator==(const Configuration& other) const
{
    // The list sizes must be compared here, because the last loop uses one index for both lists.
    if (schemaVersion != other.schemaVersion || translationPipelineVersion != other.translationPipelineVersion
        || chunkingVersion != other.chunkingVersion || sourceByteCount != other.sourceByteCount
        || thinking != other.thinking || preserveOriginalFormat != other.preserveOriginalFormat
        || runtimeCapabilities.size() != other.runtimeCapabilities.size())
        return false;
    // Both arrays must name the same fields in the same order, since the loop pairs them by index:
    // index 3 is expectedOutputPath in each. The loop runs to the length of this array, so a field
    // added only here would read past the end of the other.
    const QString* texts[] = {&sourcePath,     &sourceSHA256, &extractedTextSHA256, &expectedOutputPath,
                              &outputExtension, &sourceLanguage, &targetLanguage,     &style,
                              &runtimeKind,    &runtimeModel, &runtimeFamily,       &translationRouteIdentity};
    const QString* others[] = {&other.sourcePath,     &other.sourceSHA256,   &other.extractedTextSHA256,
                               &other.expectedOutputPath, &other.outputExtension, &other.sourceLanguage,
                               &other.targetLanguage, &other.style,          &other.runtimeKind,
                               &other.runtimeModel,   &other.runtimeFamily,  &other.translationRouteIdentity};
    for (size_t i = 0; i < std::size(texts); ++i) {
        if (!canonicallyEqual(*texts[i], *others[i]))
            return false;
    }
    // Position counts: the lists "a, b" and "b, a" are different configurations.
    for (qsizetype i = 0; i < runtimeCapabilities.size(); ++i) {
        if (!canonicallyEqual(runtimeCapabilities[i], other.runtimeCapabilities[i]))
            return false;
    }
    return true;
}

QJsonObject TranslationResumeStore::Configuration::toJson() const
{
    // QJsonObject keeps its keys sorted, so the order of these inserts does not affect the result.
    QJsonObject object;
    object.insert(u"schemaVersion"_qs, schemaVersion);
    object.insert(u"translationPipelineVersion"_qs, translationPipelineVersion);
    object.insert(u"chunkingVersion"_qs, chunkingVersion);
    object.insert(u"sourcePath"_qs, sourcePath);
    object.insert(u"sourceByteCount"_qs, sourceByteCount);
    object.insert(u"sourceSHA256"_qs, sourceSHA256);
    object.insert(u"extractedTextSHA256"_qs, extractedTextSHA256);
    object.insert(u"expectedOutputPath"_qs, expectedOutputPath);
    object.insert(u"outputExtension"_qs, outputExtension);
    object.insert(u"sourceLanguage"_qs, sourceLanguage);
    object.insert(u"targetLanguage"_qs, targetLanguage);
    object.insert(u"style"_qs, style);
    object.insert(u"thinking"_qs, thinking);
    object.insert(u"preserveOriginalFormat"_qs, preserveOriginalFormat);
    object.insert(u"runtimeKind"_qs, runtimeKind);
    object.insert(u"runtimeModel"_qs, runtimeModel);
    object.insert(u"runtimeFamily"_qs, runtimeFamily);
    object.insert(u"runtimeCapabilities"_qs, QJsonArray::fromStringList(runtimeCapabilities));
    object.insert(u"translationRouteIdentity"_qs, translationRouteIdentity);
    return object;
}

TranslationResumeStore::Configuration TranslationResumeStore::Configuration::fromJson(const QJsonObject& object)
{
    using namespace json;
    // Every key is required and the defaults in the struct never stand in for a missing one.
    // Requiring a new key here therefore makes manifests stored without it fail to load.
    Configuration value;
    value.schemaVersion = requireInt(object, u"schemaVersion"_qs);
    value.translationPipelineVersion = requireInt(object, u"translationPipelineVersion"_qs);
    value.chunkingVersion = requireInt(object, u"chunkingVersion"_qs);
    value.sourcePath = requireString(object, u"sourcePath"_qs);
    value.sourceByteCount = requireInt(object, u"sourceByteCount"_qs);
    value.sourceSHA256 = requireString(object, u"sourceSHA256"_qs);
    value.extractedTextSHA256 = requireString(object, u"extractedTextSHA256"_qs);
    value.expectedOutputPath = requireString(object, u"expectedOutputPath"_qs);
    value.outputExtension = requireString(object, u"outputExtension"_qs);
    value.sourceLanguage = requireString(object, u"sourceLanguage"_qs);
    value.targetLanguage = requireString(object, u"targetLanguage"_qs);
    value.style = requireString(object, u"style"_qs);
    value.thinking = requireBool(object, u"thinking"_qs);
    value.preserveOriginalFormat = requireBool(object, u"preserveOriginalFormat"_qs);
    value.runtimeKind = requireString(object, u"runtimeKind"_qs);
    value.runtimeModel = requireString(object, u"runtimeModel"_qs);
    value.runtimeFamily = requireString(object, u"runtimeFamily"_qs);
    for (const QJsonValue& capability : requireArray(object, u"runtimeCapabilities"_qs)) {
        // toString gives an empty string for a value that is not a string, so without this check a
        // number in the list would become an empty capability. An empty list is accepted.
        if (!capability.isString())
            throwFieldError(u"runtimeCapabilities"_qs, "is not a list of strings");
        value.runtimeCapabilities.append(capability.toString());
    }
    value.translationRouteIdentity = requireString(object, u"translationRouteIdentity"_qs);
    return value;
}

} // namespace qm
