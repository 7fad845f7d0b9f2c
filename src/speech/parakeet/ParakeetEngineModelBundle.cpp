// SPDX-License-Identifier: GPL-3.0-or-later
// The pack folder's models and vocabulary, turned into the bundle the batch
// recogniser's manager takes.
#include "speech/parakeet/ParakeetEngine.h"

#include "base/BoundedRead.h"
#include "base/Json.h"
#include "speech/parakeet/ParakeetError.h"
#include "speech/parakeet/ParakeetTokenText.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace qm {

namespace {

// A member name as a token id: an optional single sign and at least one
// decimal digit, nothing else; within the signed 64-bit range and not
// negative ("-0" is 0).
std::optional<qint64> tokenID(const QString& name)
{
    // The index of the first digit: 1 for "-12" and "+12", 0 for "12". A second sign, as in "--1",
    // then fails the digit test below.
    const bool negative = name.startsWith(u'-');
    const qsizetype first = negative || name.startsWith(u'+') ? 1 : 0;
    // Catches both the empty name (0 == 0) and a lone sign (1 == 1), which would otherwise pass
    // the loop untouched and come out as id 0.
    if (name.size() == first)
        return std::nullopt;
    constexpr auto largest = std::uint64_t(std::numeric_limits<qint64>::max());
    std::uint64_t value = 0;
    for (qsizetype i = first; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const auto digit = std::uint64_t(c - u'0');
        // Tested before the multiplication so that value * 10 + digit cannot pass the signed limit
        // 9223372036854775807. With value 922337203685477580, digit 7 gives a bound of
        // 922337203685477580 and is accepted; digit 8 gives 922337203685477579 and is refused.
        if (value > (largest - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative && value != 0)
        return std::nullopt;
    return qint64(value);
}

// The whole file, memory-mapped when the platform allows it; a file larger
// than the vocabulary limit is refused unread.
QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    const auto tooLarge = [&path] {
        return std::runtime_error(
            QStringLiteral("%1: larger than %2 bytes").arg(path).arg(ParakeetEngine::maximumVocabularyBytes).toStdString());
    };
    if (file.size() > ParakeetEngine::maximumVocabularyBytes)
        throw tooLarge();
    // An empty file has nothing to map and takes the bounded read below, as does a file whose
    // mapping fails. The QByteArray constructor copies the mapped bytes, so the result stays valid
    // after the QFile closes and drops the mapping.
    if (file.size() > 0) {
        if (uchar* mapped = file.map(0, file.size()))
            return QByteArray(reinterpret_cast<const char*>(mapped), qsizetype(file.size()));
    }
    // The limit is applied again here, because the bytes read need not match the size reported
    // above.
    std::optional<QByteArray> bytes = readAtMost(file, ParakeetEngine::maximumVocabularyBytes);
    if (!bytes)
        throw tooLarge();
    return std::move(*bytes);
}

std::shared_ptr<const BatchAsrModel> loadModel(BatchAsrBackend& backend, const QString& packFolder,
                                               const QString& entry, const BatchAsrModelConfiguration& configuration)
{
    return backend.loadModel(QDir(packFolder).filePath(entry), configuration);
}

} // namespace

// Reads the JSON form, {"id": "piece"}. Failures to open the file and oversized files leave as
// std::runtime_error from readWholeFile(), not as a ParakeetError.
ParakeetVocabulary ParakeetEngine::loadVocabulary(const QString& path)
{
    const QJsonValue document = json::parse(readWholeFile(path));
    if (!document.isObject())
        throw ParakeetError::invalidVocabularyFormat();
    const QJsonObject object = document.toObject();
    // A separate pass, so a non-string value anywhere is reported before a bad name: {"x": "a",
    // "1": 5} gives code 1, not code 2.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            throw ParakeetError::invalidVocabularyFormat();
    }
    ParakeetVocabulary vocabulary;
    vocabulary.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<qint64> id = tokenID(it.key());
        if (!id)
            throw ParakeetError::invalidTokenID();
        // Names that differ in spelling can mean the same id, such as "07" and "7"; the later
        // insert replaces the earlier piece.
        vocabulary.insert(*id, it.value().toString());
    }
    // A member that reaches the loop is either inserted or throws, so an empty result means the
    // object had no members.
    if (vocabulary.isEmpty())
        throw ParakeetError::emptyVocabulary();
    return vocabulary;
}

ParakeetVocabulary ParakeetEngine::loadTextVocabulary(const QString& path)
{
    return ParakeetTokenText::parseVocabulary(readWholeFile(path));
}

ParakeetModelBundle ParakeetEngine::loadModelBundle(const QString& packFolder, BatchAsrBackend& backend,
                                                    const ParakeetPackLayout& layout)
{
    const auto cpu = BatchAsrModelConfiguration::cpu();
    const auto neuralEngine = BatchAsrModelConfiguration::neuralEngine();
    ParakeetModelBundle bundle;
    // A failure here drops the models already loaded with the bundle.
    bundle.preprocessor = loadModel(backend, packFolder, layout.preprocessor, cpu);
    bundle.encoder = loadModel(backend, packFolder, layout.encoder, neuralEngine);
    bundle.decoder = loadModel(backend, packFolder, layout.decoder, neuralEngine);
    // An empty joint entry makes both pointers share one loaded model instead of loading the graph
    // twice.
    bundle.joint =
        layout.joint.isEmpty() ? bundle.decoder : loadModel(backend, packFolder, layout.joint, neuralEngine);
    bundle.configuration = neuralEngine;
    bundle.languages = layout.languages;
    const QString vocabularyPath = QDir(packFolder).filePath(layout.vocabulary);
    // The layout decides the parser, not the file's name or content. Both parsers end in the same
    // id-to-piece table.
    bundle.vocabulary = layout.vocabularyFormat == ParakeetPackLayout::VocabularyFormat::text
                            ? loadTextVocabulary(vocabularyPath)
                            : loadVocabulary(vocabularyPath);
    return bundle;
}

} // namespace qm
