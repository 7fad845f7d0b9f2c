// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/ChapterText.h"

#include "base/BoundedRead.h"
#include "documents/TextDecoding.h"

#include <QRegularExpression>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <limits>
#include <memory>

namespace qm::DocumentRepacker {

namespace {

using DocumentExtractor::TextEncoding;

// The encoding attribute of an XML declaration at the start of the text.
const QRegularExpression& declarationEncoding()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*<\\?xml\\b[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z0-9._:-]+)\\1"));
    return pattern;
}

std::optional<QString> declaredEncoding(const QByteArray& bytes)
{
    // The declaration is ASCII in every encoding this reads by name.
    const QString head = QString::fromLatin1(bytes.left(256));
    const QRegularExpressionMatch match = declarationEncoding().match(head);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(2);
}

bool namesUnicode(const QString& encoding)
{
    const QString name = encoding.toLower().remove(u'-').remove(u'_');
    return name == u"utf8" || name.startsWith(u"utf16") || name.startsWith(u"ucs2");
}

// The bytes in the named code page through ICU, failing on any byte the code
// page leaves undefined instead of substituting it.
std::optional<QString> decodeNamed(const QByteArray& bytes, const QString& encoding)
{
    if (bytes.size() > std::numeric_limits<int32_t>::max() / 2)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(encoding.toLatin1().constData(), &status),
                                                                 &ucnv_close);
    if (U_FAILURE(status)) // an ambiguous alias (windows-1251) is only a warning
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // A multi-byte code page never yields more UTF-16 units than bytes, but a
    // single byte may become a surrogate pair.
    QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                         int32_t(text.size()), bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}

} // namespace

QString decodeChapter(const QByteArray& bytes)
{
    DocumentExtractor::DecodedText decoded = DocumentExtractor::decodeText(bytes);
    if (decoded.encoding == TextEncoding::utf16 || bytes.startsWith("\xEF\xBB\xBF"))
        return std::move(decoded.text);
    if (const std::optional<QString> encoding = declaredEncoding(bytes); encoding && !namesUnicode(*encoding)) {
        if (std::optional<QString> text = decodeNamed(bytes, *encoding))
            return std::move(*text);
    }
    return std::move(decoded.text);
}

std::optional<QString> readChapter(const QString& path)
{
    const std::optional<QByteArray> bytes =
        readRegularFile(path, DocumentExtractor::maximumTextFileBytes, FinalLink::refuse);
    if (!bytes)
        return std::nullopt;
    return decodeChapter(*bytes);
}

QString declaringUtf8(const QString& chapter)
{
    const QRegularExpressionMatch match = declarationEncoding().match(chapter);
    if (!match.hasMatch() || match.captured(2).compare(u"utf-8", Qt::CaseInsensitive) == 0)
        return chapter;
    QString text = chapter;
    text.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("UTF-8"));
    return text;
}

} // namespace qm::DocumentRepacker
