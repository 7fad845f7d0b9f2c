// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/TextDecoding.h"

#include "base/BoundedRead.h"
#include "base/NativePath.h"
#include "base/text/Graphemes.h"
#include "core/QuillmarshLog.h"
#include "documents/DocumentExtractorError.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <memory>
#include <optional>

namespace qm::DocumentExtractor {

namespace {

std::optional<QString> decodeStrictly(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Whether two-byte units in this byte order look like UTF-16 text without a
// mark: nearly every unit's high byte is zero or one low value (a script
// block below U+2000, such as Cyrillic's 0x04), and some are zero (spaces,
// digits, punctuation). Single-byte and UTF-8 text never has control bytes at
// every other position, so such a file cannot be anything else.
bool looksLikeUnmarkedUtf16(const QByteArray& bytes, bool littleEndian)
{
    const qsizetype units = bytes.size() / 2;
    if (units == 0 || bytes.size() % 2 != 0)
        return false;
    std::array<qsizetype, 256> highBytes{};
    for (qsizetype i = 0; i < units; ++i)
        ++highBytes[uchar(bytes[2 * i + (littleEndian ? 1 : 0)])];
    qsizetype block = 0;
    for (int value = 1; value < 256; ++value) {
        if (highBytes[value] > block) {
            if (value >= 0x20)
                return false; // a printable high byte: single-byte text read in pairs
            block = highBytes[value];
        }
    }
    const qsizetype zero = highBytes[0];
    return zero > 0 && (zero + block) * 100 >= units * 95;
}

std::optional<QString> decodeUtf16(const QByteArray& bytes)
{
    const bool littleMark = bytes.startsWith("\xFF\xFE");
    const bool bigMark = bytes.startsWith("\xFE\xFF");
    if (littleMark || bigMark)
        return decodeStrictly(bytes, littleMark ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    for (const bool little : {true, false}) {
        if (looksLikeUnmarkedUtf16(bytes, little))
            return decodeStrictly(bytes, little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    }
    return std::nullopt;
}

// Windows-1251 through ICU, failing on the one byte the code page leaves
// undefined (0x98) instead of substituting it.
std::optional<QString> decodeWindows1251(const QByteArray& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1251", &status),
                                                                 &ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    QString text(bytes.size(), Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                         int32_t(text.size()), bytes.constData(), int32_t(bytes.size()),
                                         &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    text.truncate(length);
    return text;
}

} // namespace

DecodedText decodeText(const QByteArray& bytes)
{
    if (auto text = decodeUtf16(bytes))
        return {std::move(*text), TextEncoding::utf16};
    if (auto text = decodeStrictly(bytes, QStringConverter::Utf8))
        return {std::move(*text), TextEncoding::utf8};
    if (bytes.size() <= std::numeric_limits<int32_t>::max()) {
        if (auto text = decodeWindows1251(bytes); text && looksLikeCyrillic(*text))
            return {std::move(*text), TextEncoding::windows1251};
    }
    return {QString::fromLatin1(bytes), TextEncoding::latin1};
}

QString readTextFile(const QString& path)
{
    const QString name = shownPath(QFileInfo(path).fileName());
    const std::unique_ptr<QFile> file = openRegularFile(path, FinalLink::follow);
    if (!file)
        throw Error::readFailed(name);
    if (file->size() > maximumTextFileBytes)
        throw Error::tooLarge(name + QStringLiteral(" is larger than the local safety limit of ")
                              + QString::number(maximumTextFileBytes) + QStringLiteral(" bytes"));
    const std::optional<QByteArray> bytes = readAtMost(*file, maximumTextFileBytes);
    if (!bytes)
        throw Error::tooLarge(name + QStringLiteral(" is larger than the local safety limit of ")
                              + QString::number(maximumTextFileBytes) + QStringLiteral(" bytes"));
    if (file->error() != QFileDevice::NoError)
        throw Error::readFailed(name);
    DecodedText decoded = decodeText(*bytes);
    if (decoded.encoding == TextEncoding::windows1251)
        QuillmarshLog::translate.info(QStringLiteral("read ") + name + QStringLiteral(" as Windows-1251"));
    else if (decoded.encoding == TextEncoding::latin1)
        QuillmarshLog::translate.info(QStringLiteral("read ") + name
                                      + QStringLiteral(" as ISO-Latin-1 (last-resort — verify if output looks garbled)"));
    return std::move(decoded.text);
}

bool looksLikeCyrillic(const QString& text)
{
    int letters = 0;
    int cyrillic = 0;
    int scalars = 0;
    for (auto it = text.cbegin(); it != text.cend() && scalars < 4000; ++scalars) {
        char32_t scalar = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        ++it;
        if (u_hasBinaryProperty(UChar32(scalar), UCHAR_ALPHABETIC)) {
            ++letters;
            if (scalar >= 0x0400 && scalar <= 0x04FF)
                ++cyrillic;
        }
    }
    return letters > 20 && double(cyrillic) / double(letters) > 0.3;
}

namespace {

bool isBlankAfterTrimmingSpacesAndTabs(const QString& field)
{
    for (const QChar c : field) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

QString cleanedCell(QString field)
{
    field.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    field.replace(u'\r', u'\n');
    field.replace(u'\t', u' ');
    return field.trimmed();
}

// Rows are written out as they end, so a large table costs its text, not a
// list of every cell.
struct TableBuilder {
    QString field;
    QStringList row;
    QString out;
    bool wroteRow = false;

    void endField()
    {
        row.append(field);
        field.clear();
    }
    void endRow()
    {
        endField();
        const bool hasValue = std::any_of(row.cbegin(), row.cend(),
                                          [](const QString& f) { return !isBlankAfterTrimmingSpacesAndTabs(f); });
        if (hasValue) {
            if (wroteRow)
                out += u'\n';
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i > 0)
                    out += u'\t';
                out += cleanedCell(row[i]);
            }
            wroteRow = true;
        }
        row.clear();
    }
};

} // namespace

QString parseDelimitedText(const QString& text, QChar separator, const QString& fileName)
{
    TableBuilder table;
    bool inQuotes = false;
    qsizetype start = 0;
    // The character after the current one, or empty at the end.
    const auto next = [&text](qsizetype from) -> std::pair<QStringView, qsizetype> {
        if (from >= text.size())
            return {QStringView(), from};
        const qsizetype end = graphemesAfter(text, from, 1);
        return {QStringView(text).mid(from, end - from), end};
    };
    while (start < text.size()) {
        const auto [character, end] = next(start);
        if (character == u"\"") {
            if (inQuotes) {
                const auto [following, afterFollowing] = next(end);
                if (following == u"\"") {
                    table.field.append(u'"');
                    start = afterFollowing;
                    continue;
                }
            }
            inQuotes = !inQuotes;
        } else if (!inQuotes && character.size() == 1 && character.front() == separator) {
            table.endField();
        } else if (!inQuotes && (character == u"\n" || character == u"\r" || character == u"\r\n")) {
            table.endRow();
        } else {
            table.field.append(character);
        }
        start = end;
    }
    table.endRow();
    if (inQuotes)
        throw Error::corrupt(QStringLiteral("unterminated quoted field in ") + fileName);

    if (std::all_of(table.out.cbegin(), table.out.cend(), [](QChar c) { return c.isSpace(); }))
        throw Error::noReadableText(QStringLiteral("no readable values found in ") + fileName);
    return table.out;
}

QString readDelimitedText(const QString& path, QChar separator)
{
    return parseDelimitedText(readTextFile(path), separator, QFileInfo(path).fileName());
}

} // namespace qm::DocumentExtractor
