// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchMorphology.h"

#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "core/ApplicationResources.h"
#include "models/SHA256Digest.h"
#include "research/ResearchMorphologyResource.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStringDecoder>

#include <unicode/ustring.h>
#include <zlib.h>

#include <vector>

namespace qm::ResearchMorphology {

namespace {

const QString alphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");

[[noreturn]] void unavailable()
{
    throw Failure(Failure::Case::unavailableDictionary);
}

// ICU's full case mappings ("Ё" to "ё", "ß" to "SS").
QString mapped(const QString& text, bool upper)
{
    std::vector<UChar> out(std::size_t(text.size()) * 3 + 4);
    UErrorCode status = U_ZERO_ERROR;
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    const int32_t length = upper ? u_strToUpper(out.data(), int32_t(out.size()), source, int32_t(text.size()), "", &status)
                                 : u_strToLower(out.data(), int32_t(out.size()), source, int32_t(text.size()), "", &status);
    return U_FAILURE(status) ? text : QString(reinterpret_cast<const QChar*>(out.data()), length);
}

QString withInitialCapital(const QString& text)
{
    if (text.isEmpty())
        return text;
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return mapped(text.left(first), true) + text.mid(first);
}

bool isSupportedKey(const QString& key)
{
    if (key.isEmpty() || key.startsWith(u'-') || key.endsWith(u'-'))
        return false;
    bool hasLetter = false;
    for (const QChar c : key) {
        if (alphabet.contains(c))
            hasLetter = true;
        else if (c != u'-')
            return false;
    }
    return hasLetter;
}

QByteArray inflated(const QByteArray& compressed, qint64 expectedLength)
{
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        unavailable();
    // One byte of room beyond the expected length tells a longer text apart.
    QByteArray out(qsizetype(expectedLength) + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != expectedLength)
        unavailable();
    out.truncate(qsizetype(produced));
    return out;
}

// The line of the text that holds position `at`.
QStringView lineAround(const QString& text, qsizetype at)
{
    const qsizetype start = text.lastIndexOf(u'\n', at) + 1;
    qsizetype end = text.indexOf(u'\n', at);
    if (end < 0)
        end = text.size();
    return QStringView(text).sliced(start, end - start);
}

QString headwordOf(QStringView line)
{
    return line.left(line.indexOf(u'\t')).toString();
}

QStringView entryFor(const QString& key, const QString& dictionary, std::stop_token& stop)
{
    const QString headwordNeedle = u'\n' + key + u'\t';
    const qsizetype asHeadword = dictionary.indexOf(headwordNeedle);
    if (asHeadword >= 0)
        return lineAround(dictionary, asHeadword + 1);
    if (dictionary.startsWith(key + u'\t'))
        return lineAround(dictionary, 0);
    const QString formNeedle = u'\t' + key + u'\t';
    QMap<QString, QStringView> byHeadword; // sorted by code units: the Russian letters are all in the BMP
    for (qsizetype from = 0;;) {
        throwIfCancelled(stop);
        const qsizetype found = dictionary.indexOf(formNeedle, from);
        if (found < 0)
            break;
        const QStringView line = lineAround(dictionary, found + 1);
        byHeadword.insert(headwordOf(line), line);
        from = found + formNeedle.size();
    }
    if (byHeadword.isEmpty())
        throw Failure(Failure::Case::unknownTerm);
    if (byHeadword.size() > 1)
        throw Failure(Failure::Case::ambiguousTerm, {}, byHeadword.keys());
    return byHeadword.first();
}

} // namespace

Expected shippedResource()
{
    return {ResearchMorphologyResource::compressedLength, QString::fromLatin1(ResearchMorphologyResource::digest),
            ResearchMorphologyResource::textLength};
}

QString loadDictionary(std::stop_token stop)
{
    throwIfCancelled(stop);
    std::optional<QString> path = ApplicationResources::url(resourceName, resourceExtension);
    if (!path) {
        const QString nested = ApplicationResources::folder() + u'/' + QLatin1StringView(resourceSubfolder) + u'/'
                               + QLatin1StringView(resourceName) + u'.' + QLatin1StringView(resourceExtension);
        if (ApplicationResources::folder().isEmpty() || !QFileInfo::exists(nested))
            unavailable();
        path = nested;
    }
    return loadDictionaryFrom(*path, shippedResource(), std::move(stop));
}

QString loadDictionaryFrom(const QString& path, const Expected& expected, std::stop_token stop)
{
    throwIfCancelled(stop);
    if (expected.compressedLength <= 0 || expected.digest.isEmpty())
        unavailable(); // a build without the dictionary ships none
    const std::optional<QByteArray> bytes = readRegularFile(path, expected.compressedLength, FinalLink::follow);
    if (!bytes || bytes->size() != expected.compressedLength)
        unavailable();
    if (SHA256Digest::hexString(SHA256Digest::of(*bytes)) != expected.digest)
        unavailable();
    const QByteArray text = inflated(*bytes, expected.textLength);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError() || !decoded.startsWith(QStringLiteral("1-й\t")) || !decoded.endsWith(QStringLiteral("\t\n")))
        unavailable();
    throwIfCancelled(stop);
    return decoded;
}

QStringList forms(const QString& term, bool caseSensitive, const QString& dictionary, std::stop_token stop)
{
    throwIfCancelled(stop);
    const QString key = mapped(term, false);
    if (!isSupportedKey(key))
        throw Failure(Failure::Case::unsupportedTerm, term);
    QStringView entry;
    try {
        entry = entryFor(key, dictionary, stop);
    } catch (const Failure& failure) {
        throw Failure(failure.failureCase(), term, failure.candidates());
    }
    QStringList fields;
    for (const QStringView piece : entry.split(u'\t', Qt::SkipEmptyParts))
        fields.append(piece.toString());
    if (fields.size() < 2)
        unavailable();
    QStringList out = fields.mid(1);
    if (!caseSensitive || term == key)
        return out;
    if (term == mapped(term, true)) {
        for (QString& form : out)
            form = mapped(form, true);
        return out;
    }
    if (term == withInitialCapital(key)) {
        for (QString& form : out)
            form = withInitialCapital(form);
        return out;
    }
    throw Failure(Failure::Case::mixedCase, term);
}

} // namespace qm::ResearchMorphology
