// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppcastFeed.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace qm {

namespace {

// Reads an RSS update feed into items and picks the newest one above a given version. `parse`
// walks the channels and hands each item element to `readItem`, which keeps only items that carry
// a version. `newestUpdate` then ranks those items with `compareVersions`, which splits both
// versions into parts and compares them place by place. A feed that cannot be read to its end
// raises an exception instead of yielding a partial list.
const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// Splits a version into runs of digits and runs of other characters, ignoring dots.
QStringList versionParts(const QString& version)
{
    QStringList parts;
    QString current;
    bool currentIsDigits = false;
    for (const QChar c : version) {
        // Separators end a part and are dropped, so "1.0" and "1-0" split alike, and doubled
        // separators leave no empty part.
        if (c == u'.' || c == u'-' || c == u'_' || c == u' ') {
            if (!current.isEmpty())
                parts << current;
            current.clear();
            continue;
        }
        const bool digit = c.isDigit();
        // A change between digits and other characters also ends a part: "1.0b12" becomes 1, 0, b,
        // 12.
        if (!current.isEmpty() && digit != currentIsDigits) {
            parts << current;
            current.clear();
        }
        currentIsDigits = digit;
        current += c;
    }
    if (!current.isEmpty())
        parts << current;
    return parts;
}

// Numbers compare by value, so "10" ranks above "9" and "01" equals "1". Only the sign of the
// result has meaning, since the text comparison may return values other than -1 and 1.
int comparePart(const QString& a, const QString& b)
{
    bool aNumeric = false;
    bool bNumeric = false;
    const qulonglong aNumber = a.toULongLong(&aNumeric);
    const qulonglong bNumber = b.toULongLong(&bNumeric);
    if (aNumeric && bNumeric)
        return aNumber < bNumber ? -1 : (aNumber > bNumber ? 1 : 0);
    // A number ranks above text at the same place ("1.0" > "1.0b").
    if (aNumeric != bNumeric)
        return aNumeric ? 1 : -1;
    return QString::compare(a, b, Qt::CaseInsensitive);
}

void readItem(QXmlStreamReader& reader, AppcastFeed& feed)
{
    AppcastFeed::Item item;
    // Every branch must consume its whole element, by reading its text or skipping it; otherwise
    // the next call would descend into its children, and their end would be taken for the end of
    // the item.
    while (reader.readNextStartElement()) {
        const bool sparkle = reader.namespaceUri() == sparkleNamespace;
        if (reader.name() == u"title" && reader.namespaceUri().isEmpty()) {
            item.title = reader.readElementText().trimmed();
        } else if (sparkle && reader.name() == u"version") {
            item.version = reader.readElementText().trimmed();
        } else if (sparkle && reader.name() == u"shortVersionString") {
            item.displayVersion = reader.readElementText().trimmed();
        } else if (reader.name() == u"enclosure") {
            const auto attributes = reader.attributes();
            // Attributes fill only fields that are still empty, and a version element read later
            // overwrites them, so a non-empty element wins whichever comes first.
            if (item.version.isEmpty())
                item.version = attributes.value(sparkleNamespace, QStringLiteral("version")).toString().trimmed();
            if (item.displayVersion.isEmpty()) {
                item.displayVersion =
                    attributes.value(sparkleNamespace, QStringLiteral("shortVersionString")).toString().trimmed();
            }
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
    // Without a version the item cannot be ranked, so it is dropped silently and the rest of the
    // feed still counts.
    if (item.version.isEmpty())
        return;
    if (item.displayVersion.isEmpty())
        item.displayVersion = item.version;
    feed.items << item;
}

} // namespace

// The first differing part decides: "1.10" against "1.9" ties on 1, then 10 beats 9. Trailing
// zeros count, so "1.2.0" ranks above "1.2".
int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = versionParts(a);
    const QStringList right = versionParts(b);
    // Where one version runs out, a further number makes the other newer
    // ("1.2" < "1.2.1") and a further text part makes it older ("1.0b1" < "1.0").
    auto isNumber = [](const QString& part) { return !part.isEmpty() && part.front().isDigit(); };
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        if (i >= left.size())
            return isNumber(right[i]) ? -1 : 1;
        if (i >= right.size())
            return isNumber(left[i]) ? 1 : -1;
        if (const int order = comparePart(left[i], right[i]); order != 0)
            return order;
    }
    return 0;
}

AppcastFeed AppcastFeed::parse(const QByteArray& xml)
{
    AppcastFeed feed;
    QXmlStreamReader reader(xml);
    // Empty input fails here too, as no root element can be read.
    if (!reader.readNextStartElement() || reader.name() != u"rss")
        throw std::runtime_error("The update feed is not an RSS feed.");
    while (reader.readNextStartElement()) {
        if (reader.name() != u"channel") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == u"item")
                readItem(reader, feed);
            else
                reader.skipCurrentElement();
        }
    }
    // The loops end the same way at a closing tag and at a parse error, so only this check tells a
    // complete feed from a truncated one.
    if (reader.hasError())
        throw std::runtime_error(("The update feed is malformed: " + reader.errorString()).toStdString());
    return feed;
}

std::optional<AppcastFeed::Item> AppcastFeed::newestUpdate(const QString& currentVersion) const
{
    std::optional<Item> newest;
    for (const Item& item : items) {
        // Equal versions are skipped as well. With 1.2 current and items 1.1, 1.3 and 1.10, the
        // first is skipped, 1.3 is taken and 1.10 then replaces it; among equal items the first
        // stays.
        if (compareVersions(item.version, currentVersion) <= 0)
            continue;
        if (!newest || compareVersions(item.version, newest->version) > 0)
            newest = item;
    }
    return newest;
}

} // namespace qm
