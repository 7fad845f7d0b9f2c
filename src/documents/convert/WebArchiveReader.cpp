// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/convert/WebArchiveReader.h"

#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/convert/HtmlTextReader.h"

#include <QStringDecoder>

#include <plist/plist.h>

#include <limits>
#include <memory>

namespace qm::DocumentExtractor {

namespace {

using PlistOwner = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

// The string's bytes as stored. libplist's copying accessor asserts, ending
// the process, on a string holding a zero byte; the pointer accessor does not.
QByteArray stringValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    uint64_t length = 0;
    const char* value = plist_get_string_ptr(node, &length);
    if (!value || length > uint64_t(std::numeric_limits<qsizetype>::max()))
        return {};
    return QByteArray(value, qsizetype(length));
}

} // namespace

QString webArchiveToText(const QByteArray& archive, const QString& name)
{
    const auto damaged = [&name] { return Error::corrupt(QStringLiteral("invalid web archive ") + name); };
    if (archive.size() > std::numeric_limits<uint32_t>::max())
        throw damaged();
    plist_t root = nullptr;
    plist_from_memory(archive.constData(), uint32_t(archive.size()), &root);
    const PlistOwner owner(root, &plist_free);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        throw damaged();
    const plist_t main = plist_dict_get_item(root, "WebMainResource");
    if (!main || plist_get_node_type(main) != PLIST_DICT)
        throw damaged();
    const plist_t dataNode = plist_dict_get_item(main, "WebResourceData");
    if (!dataNode || plist_get_node_type(dataNode) != PLIST_DATA)
        throw damaged();
    uint64_t length = 0;
    const char* data = plist_get_data_ptr(dataNode, &length);
    if (length > uint64_t(std::numeric_limits<qsizetype>::max()))
        throw damaged();
    const QByteArray bytes(data ? data : "", data ? qsizetype(length) : 0);

    const QByteArray encoding = stringValue(plist_dict_get_item(main, "WebResourceTextEncodingName"));
    const QByteArray mimeType = stringValue(plist_dict_get_item(main, "WebResourceMIMEType")).toLower();
    // The resource's bytes in its declared encoding, handed on as UTF-8.
    QString text;
    if (const auto known = QStringConverter::encodingForName(encoding.constData()); known && !encoding.isEmpty()) {
        QStringDecoder decoder(*known);
        text = decoder.decode(bytes);
    } else {
        text = decodeText(bytes).text;
    }
    if (mimeType.startsWith("text/plain"))
        return text;
    return htmlToText(text.toUtf8(), name, "UTF-8");
}

} // namespace qm::DocumentExtractor
