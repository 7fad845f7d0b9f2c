// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/AppcastFeed.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace qm {

namespace {

const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// "v1.4.8" names version 1.4.8: a leading "v" or "V" before a digit labels
// the text and is not a part of the version.
QStringView withoutVersionLabel(const QString& version)
{
    const bool labelled = version.size() > 1 && (version[0] == u'v' || version[0] == u'V') && version[1].isDigit();
    return labelled ? QStringView(version).mid(1) : QStringView(version);
}

// Splits a version into runs of digits and runs of other characters, ignoring dots.
QStringList versionParts(QStringView version)
{
    QStringList parts;
    QString current;
    bool currentIsDigits = false;
    for (const QChar c : version) {
        if (c == u'.' || c == u'-' || c == u'_' || c == u' ') {
            if (!current.isEmpty())
                parts << current;
            current.clear();
            continue;
        }
        const bool digit = c.isDigit();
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

// Builds published for other operating systems carry this name's rivals
// ("macos", "windows") in their "os" attribute or element.
const QString thisOperatingSystem = QStringLiteral("linux");

// Without an "os" mark, an item or enclosure belongs to this build's own feed.
bool isForThisSystem(const QString& os)
{
    return os.isEmpty() || os.compare(thisOperatingSystem, Qt::CaseInsensitive) == 0;
}

// What one <item> says, gathered before deciding whether this build may be offered it.
struct ItemReading {
    AppcastFeed::Item item;
    QString enclosureVersion;
    QString enclosureDisplayVersion;
    bool hasEnclosure = false;
    bool hasEnclosureForThisSystem = false;
    bool forAnotherSystem = false;
    bool onReleaseChannel = false;
};

void readEnclosure(QXmlStreamReader& reader, ItemReading& reading)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    reading.hasEnclosure = true;
    // One item may carry a build for each system; the first one for this
    // system is the item's, and only its versions count.
    const QString os = attributes.value(sparkleNamespace, QStringLiteral("os")).toString().trimmed();
    if (!reading.hasEnclosureForThisSystem && isForThisSystem(os)) {
        reading.hasEnclosureForThisSystem = true;
        reading.enclosureVersion = attributes.value(sparkleNamespace, QStringLiteral("version")).toString().trimmed();
        reading.enclosureDisplayVersion =
            attributes.value(sparkleNamespace, QStringLiteral("shortVersionString")).toString().trimmed();
    }
    reader.skipCurrentElement();
}

void readUpdaterElement(QXmlStreamReader& reader, ItemReading& reading)
{
    const QString name = reader.name().toString();
    if (name == u"version") {
        reading.item.version = reader.readElementText().trimmed();
    } else if (name == u"shortVersionString") {
        reading.item.displayVersion = reader.readElementText().trimmed();
    } else if (name == u"channel") {
        reading.onReleaseChannel = !reader.readElementText().trimmed().isEmpty();
    } else if (name == u"os") {
        reading.forAnotherSystem = !isForThisSystem(reader.readElementText().trimmed());
    } else {
        // Everything else leaves the choice to the version alone: "deltas"
        // holds patches onto this item's build from older ones, never items
        // or enclosures of its own; "criticalUpdate" marks urgency, not
        // newness; "minimumSystemVersion" and "maximumSystemVersion" are
        // macOS versions that say nothing about this system, so they neither
        // admit nor refuse an item here.
        reader.skipCurrentElement();
    }
}

// Items on a release channel go only to builds that opted into it, and no
// build does; items whose builds are all for another system go elsewhere.
bool isOfferedHere(const ItemReading& reading)
{
    if (reading.onReleaseChannel || reading.forAnotherSystem)
        return false;
    return !reading.hasEnclosure || reading.hasEnclosureForThisSystem;
}

void readItem(QXmlStreamReader& reader, AppcastFeed& feed)
{
    ItemReading reading;
    while (reader.readNextStartElement()) {
        if (reader.namespaceUri() == sparkleNamespace)
            readUpdaterElement(reader, reading);
        else if (reader.namespaceUri().isEmpty() && reader.name() == u"title")
            reading.item.title = reader.readElementText().trimmed();
        else if (reader.namespaceUri().isEmpty() && reader.name() == u"enclosure")
            readEnclosure(reader, reading);
        else
            reader.skipCurrentElement();
    }
    AppcastFeed::Item item = reading.item;
    if (item.version.isEmpty())
        item.version = reading.enclosureVersion;
    if (item.displayVersion.isEmpty())
        item.displayVersion = reading.enclosureDisplayVersion;
    if (item.version.isEmpty() || !isOfferedHere(reading))
        return;
    if (item.displayVersion.isEmpty())
        item.displayVersion = item.version;
    feed.items << item;
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = versionParts(withoutVersionLabel(a));
    const QStringList right = versionParts(withoutVersionLabel(b));
    // Where one version runs out, a further number makes the other newer
    // ("1.2" < "1.2.1", and so "1.7" < "1.7.0") and a further text part makes
    // it older ("1.0b1" < "1.0").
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
    if (reader.hasError())
        throw std::runtime_error(("The update feed is malformed: " + reader.errorString()).toStdString());
    return feed;
}

std::optional<AppcastFeed::Item> AppcastFeed::newestUpdate(const QString& currentVersion) const
{
    std::optional<Item> newest;
    for (const Item& item : items) {
        if (compareVersions(item.version, currentVersion) <= 0)
            continue;
        if (!newest || compareVersions(item.version, newest->version) > 0)
            newest = item;
    }
    return newest;
}

} // namespace qm
