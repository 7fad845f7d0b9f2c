// SPDX-License-Identifier: GPL-3.0-or-later
// The links between package parts. A target is text from the file: it may only
// name an entry of the same archive, and external targets are never followed.
#include "documents/archive/PackageReaders.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/DocumentXmlRules.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

QString relationshipFile(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash) + QStringLiteral("/_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

} // namespace

// Percent-escapes decoded as UTF-8; none when an escape is malformed or the
// bytes are not UTF-8.
std::optional<QString> percentDecoded(const QString& text)
{
    const QByteArray raw = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes += raw[i];
            continue;
        }
        const QByteArray digits = raw.mid(i + 1, 2);
        bool ok = digits.size() == 2 && std::isxdigit(uchar(digits[0])) && std::isxdigit(uchar(digits[1]));
        if (!ok)
            return std::nullopt;
        bytes += char(digits.toInt(&ok, 16));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

namespace {

// An attribute's value by local name, "" when it is present but empty.
std::optional<QString> presentAttribute(const QString& name, const xmlNode* element)
{
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        if (localName(reinterpret_cast<const xmlNode*>(attribute)) == name)
            return attributeNamed(name, element).value_or(QString());
    }
    return std::nullopt;
}

} // namespace

QString resolveRelationshipTarget(const QString& target, const QString& folder)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const Error invalid = Error::unsafeArchive(QStringLiteral("invalid package relationship target: ") + target);
    const std::optional<QString> decoded = percentDecoded(target);
    if (!decoded || decoded->contains(u'\\') || decoded->contains(QChar(u'\0')) || decoded->contains(u'?')
        || decoded->contains(u'#') || scheme.match(*decoded).hasMatch())
        throw invalid;
    QStringList stack = decoded->startsWith(u'/') ? QStringList() : folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : decoded->split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u".")
            continue;
        if (piece == u"..") {
            if (stack.isEmpty())
                throw Error::unsafeArchive(QStringLiteral("package relationship escapes its archive: ") + target);
            stack.removeLast();
        } else {
            stack.append(piece);
        }
    }
    const QString name = stack.join(u'/');
    validateArchivePath(name);
    return name;
}

QList<PackageRelationship> readRelationships(const QString& part, const QString& path, const ArchiveIndex& index,
                                             std::stop_token token)
{
    const QString file = relationshipFile(part);
    if (!index.entryNames.contains(file))
        return {};
    const XmlDocument document = parseXML(extractEntry(file, path, index, token), file);
    const QString folder = part.left(std::max<qsizetype>(part.lastIndexOf(u'/'), 0));
    const Error invalid = Error::corrupt(QStringLiteral("invalid package relationship in ") + file);
    QList<PackageRelationship> relationships;
    QSet<QString> ids;
    for (xmlNodePtr element : elementsNamed(QStringLiteral("Relationship"), document.node())) {
        throwIfCancelled(token);
        const std::optional<QString> id = attributeNamed(QStringLiteral("Id"), element);
        const std::optional<QString> type = presentAttribute(QStringLiteral("Type"), element);
        const std::optional<QString> target = attributeNamed(QStringLiteral("Target"), element);
        if (!id || id->isEmpty() || ids.contains(*id) || !type || !target || target->isEmpty())
            throw invalid;
        ids.insert(*id);
        const std::optional<QString> mode = attributeNamed(QStringLiteral("TargetMode"), element);
        const bool external = mode && mode->compare(u"external", Qt::CaseInsensitive) == 0;
        relationships.append({*id, *type, external ? std::nullopt
                                                   : std::optional<QString>(resolveRelationshipTarget(*target, folder))});
    }
    return relationships;
}

} // namespace qm::DocumentArchiveExtractor
