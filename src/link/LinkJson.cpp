// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkJson.h"

#include "base/Json.h"
#include "base/JsonFields.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace qm::linkjson {

namespace {

// The prefix of a large unsigned integer's stand-in string, unique to this
// process so that no text from outside can pass for one.
const QString& markerPrefix()
{
    // Built once per process, so markers made while parsing are recognized later by uint64Of and
    // write.
    static const QString prefix = [] {
        QByteArray nonce(16, Qt::Uninitialized);
        // Four 32-bit words fill the 16 bytes exactly.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()), 4);
        return QStringLiteral("\u0001u64:") + QString::fromLatin1(nonce.toHex()) + QLatin1Char(':');
    }();
    return prefix;
}

bool isHexDigit(QChar c)
{
    // Only ASCII counts here; QChar's own digit test would also accept digits of other scripts.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isDigits(QByteArrayView token)
{
    if (token.isEmpty())
        return false;
    // A sign, fraction or exponent fails this test, so -5 and 1e3 are never marked.
    for (char c : token) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Rewrites integer literals above the signed 64-bit range (up to 2^64 - 1) into
// marker strings, walking the text token by token so that nothing inside a
// string is touched.
QByteArray markLargeIntegers(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inString) {
            out += c;
            // An escaped character is copied together with its backslash, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < text.size())
                out += text.at(++i);
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '-') {
            qsizetype end = i;
            // Takes the whole run of number characters without judging it; a malformed one is
            // copied unchanged for the parser to deal with.
            while (end < text.size() && QByteArrayView("0123456789+-.eE").contains(text.at(end)))
                ++end;
            const QByteArrayView token(text.constData() + i, end - i);
            bool ok = false;
            // Conversion fails above 2^64 - 1. So 9223372036854775807 stays a number,
            // 9223372036854775808 becomes a marker, and 18446744073709551616 overflows and is
            // copied as it stands.
            const quint64 value = isDigits(token) ? token.toByteArray().toULongLong(&ok) : 0;
            // JSON forbids a raw control character inside a string, so the marker's first
            // character is written as an escape.
            if (ok && value > quint64(std::numeric_limits<qint64>::max()))
                out += '"' + (markerPrefix() + QString::number(value)).toUtf8().replace("\u0001", "\\u0001") + '"';
            else
                out += token;
            // The loop's own increment then lands on the first character after the token: one
            // spanning 5 to 7 has end 8, and i goes from 7 to 8.
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

double nowSinceReferenceDate()
{
    return json::secondsSinceReferenceDate(QDateTime::currentDateTimeUtc());
}

std::optional<QUuid> parseUuidText(const QString& text)
{
    // The length and character checks come first because QUuid::fromString also accepts other
    // spellings, such as one in braces.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The groups are 8-4-4-4-12 digits long, which puts the hyphens at these four places.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != QLatin1Char('-') : !isHexDigit(c))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    // A null id can mean a failed parse or a genuine nil UUID; only the text tells them apart.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

QJsonValue uint64Json(quint64 value)
{
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return QJsonValue(qint64(value));
    return QJsonValue(markerPrefix() + QString::number(value));
}

std::optional<quint64> uint64Of(const QJsonValue& value)
{
    if (value.isString()) {
        const QString text = value.toString();
        // An ordinary string is refused even if it holds digits: "42" is not the number 42.
        if (!text.startsWith(markerPrefix()))
            return std::nullopt;
        bool ok = false;
        const quint64 number = QStringView(text).mid(markerPrefix().size()).toULongLong(&ok);
        return ok ? std::optional<quint64>(number) : std::nullopt;
    }
    const auto signedValue = json::toInt64(value);
    if (!signedValue || *signedValue < 0)
        return std::nullopt;
    return quint64(*signedValue);
}

QByteArray write(const QJsonObject& object)
{
    QByteArray text = json::write(object, json::WriteOptions{.pretty = false, .escapeSlashes = true});
    // This looks only for the fixed part of the marker. Other text may contain it too; the full
    // prefix below then finds no match and nothing changes.
    if (!text.contains("\\u0001u64:"))
        return text;
    // Turn each marker string back into its plain number.
    const QByteArray prefix = "\"" + markerPrefix().toUtf8().replace("\u0001", "\\u0001");
    qsizetype at = 0;
    while ((at = text.indexOf(prefix, at)) >= 0) {
        const qsizetype digitsStart = at + prefix.size();
        // A marker holds only digits after its prefix, so the next quote is its closing one.
        const qsizetype close = text.indexOf('"', digitsStart);
        const QByteArray digits = text.mid(digitsStart, close - digitsStart);
        // The replaced span includes both quotes, leaving a bare number; the search resumes behind
        // its digits.
        text.replace(at, close + 1 - at, digits);
        at += digits.size();
    }
    return text;
}

QJsonObject parseObject(const QByteArray& text)
{
    // Large values come back as marker strings, so read such fields through requireUint64 or
    // uint64Of; a plain string read would return the marker.
    return json::parseObject(markLargeIntegers(text));
}

QUuid requireUuid(const QJsonObject& object, const QString& key)
{
    const auto id = parseUuidText(json::requireString(object, key));
    if (!id)
        json::throwFieldError(key, "is not a UUID");
    return *id;
}

std::optional<QUuid> optionalUuid(const QJsonObject& object, const QString& key)
{
    const auto text = json::optionalString(object, key);
    if (!text)
        return std::nullopt;
    // Only an absent field gives nothing; text that is present but malformed throws.
    const auto id = parseUuidText(*text);
    if (!id)
        json::throwFieldError(key, "is not a UUID");
    return id;
}

double requireDate(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = json::requireValue(object, key);
    if (!value.isDouble())
        json::throwFieldError(key, "is not a number");
    return value.toDouble();
}

quint64 requireUint64(const QJsonObject& object, const QString& key)
{
    const auto value = uint64Of(json::requireValue(object, key));
    if (!value)
        json::throwFieldError(key, "is not an unsigned 64-bit integer");
    return *value;
}

std::optional<QByteArray> optionalBytes(const QJsonObject& object, const QString& key)
{
    const auto text = json::optionalString(object, key);
    if (!text)
        return std::nullopt;
    // Characters outside Latin-1 become question marks, which are not Base64, so they abort the
    // decoding as well.
    auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Qt accepts missing padding, so the length is checked separately: "QUI=" decodes to "AB",
    // while "QUI" is refused.
    if (!decoded || text->size() % 4 != 0)
        json::throwFieldError(key, "is not Base64 data");
    return *decoded;
}

} // namespace qm::linkjson
