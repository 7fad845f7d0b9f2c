// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace qm::json {

// Turns JSON text into Qt values, turns values back into text, and reads typed members out of
// objects. Writing is a recursive walk that appends to one shared buffer: writeValue picks the
// writer by type, arrays and objects call it again one depth lower, and newline supplies the
// layout. OrderedObject has its own walk, which shares the member and value writers and so differs
// only in key order. Parsing throws JsonError on bad text, while the typed reads answer with no
// value.
QJsonValue parse(const QByteArray& text)
{
    // QJsonDocument only accepts objects and arrays at the top level; wrap the
    // text so scalars parse too and integers keep their exact 64-bit value.
    QJsonParseError error{};
    const QByteArray wrapped = "[" + text + "\n]";
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    // Empty text wraps to an empty array and "1,2" to an array of two, neither of which is a parse
    // error, so the size check is what refuses them.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw JsonError("invalid JSON: " + error.errorString().toStdString());
    return document.array().at(0);
}

// Arrays and scalars get through parse, so the type is checked here; toObject alone would turn
// them into an empty object.
QJsonObject parseObject(const QByteArray& text)
{
    const QJsonValue value = parse(text);
    if (!value.isObject())
        throw JsonError("invalid JSON: the document is not an object");
    return value.toObject();
}

namespace {

// Appends the escape sequence for a character that cannot stand as it is.
void appendEscape(QByteArray& out, char16_t c)
{
    switch (c) {
    case u'"': out += "\\\""; return;
    case u'\\': out += "\\\\"; return;
    case u'\n': out += "\\n"; return;
    case u'\r': out += "\\r"; return;
    case u'\t': out += "\\t"; return;
    case u'\b': out += "\\b"; return;
    case u'\f': out += "\\f"; return;
    case u'/': out += "\\/"; return;
    default:
        out += "\\u";
        // Pads to the four hex digits that JSON requires: 0x1f gives "1f", then "001f".
        out += QByteArray::number(static_cast<int>(c), 16).rightJustified(4, '0');
    }
}

// Writes a JSON string. Plain runs are converted to UTF-8 as a whole so that
// surrogate pairs stay together.
void writeStringUtf8(QByteArray& out, const QString& text, bool escapeSlashes)
{
    out += '"';
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // JSON forbids bare control characters, quotes and backslashes inside a string; a slash is
        // legal either way, so it depends on the option.
        const bool special = c < 0x20 || c == u'"' || c == u'\\' || (c == u'/' && escapeSlashes);
        if (!special)
            continue;
        // Flushes the plain text before the special character. For a"b the quote at index 1
        // flushes "a", runStart becomes 2, and "b" is written after the loop.
        out += QStringView(text).mid(runStart, i - runStart).toUtf8();
        appendEscape(out, c);
        runStart = i + 1;
    }
    out += QStringView(text).mid(runStart).toUtf8();
    out += '"';
}

void writeNumber(QByteArray& out, const QJsonValue& value)
{
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        out += QByteArray::number(variant.toLongLong());
        return;
    }
    const double d = value.toDouble();
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Uses the fewest digits that still read back as the same double, so 0.1 stays "0.1".
    out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

// Does nothing in compact form, so callers can call it unconditionally. In pretty form depth 2
// indents by four spaces.
void newline(QByteArray& out, const WriteOptions& options, int depth)
{
    if (!options.pretty)
        return;
    out += '\n';
    out += QByteArray(depth * 2, ' ');
}

// Declared ahead because arrays and objects call it for their contents and it calls them in turn.
void writeValue(QByteArray& out, const QJsonValue& value, const WriteOptions& options, int depth);

void writeArray(QByteArray& out, const QJsonArray& array, const WriteOptions& options, int depth)
{
    // Returns early so that an empty array stays "[]" on one line even in pretty form.
    if (array.isEmpty()) {
        out += "[]";
        return;
    }
    out += '[';
    bool first = true;
    for (const QJsonValue& element : array) {
        if (!first)
            out += ',';
        first = false;
        newline(out, options, depth + 1);
        writeValue(out, element, options, depth + 1);
    }
    // The closing bracket goes back to the depth of the array itself, one level less than its
    // elements.
    newline(out, options, depth);
    out += ']';
}

void writeMember(QByteArray& out, const QString& key, const WriteOptions& options)
{
    writeStringUtf8(out, key, options.escapeSlashes);
    out += options.pretty ? " : " : ":";
}

void writeObject(QByteArray& out, const QJsonObject& object, const WriteOptions& options, int depth)
{
    if (object.isEmpty()) {
        out += "{}";
        return;
    }
    out += '{';
    bool first = true;
    // QJsonObject keeps its keys sorted, which is the order every store writes.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!first)
            out += ',';
        first = false;
        newline(out, options, depth + 1);
        writeMember(out, it.key(), options);
        writeValue(out, it.value(), options, depth + 1);
    }
    newline(out, options, depth);
    out += '}';
}

void writeValue(QByteArray& out, const QJsonValue& value, const WriteOptions& options, int depth)
{
    switch (value.type()) {
    case QJsonValue::Null:
    // Undefined has no JSON form, so it is written as null to keep the output well formed.
    case QJsonValue::Undefined: out += "null"; break;
    case QJsonValue::Bool: out += value.toBool() ? "true" : "false"; break;
    case QJsonValue::Double: writeNumber(out, value); break;
    case QJsonValue::String: writeStringUtf8(out, value.toString(), options.escapeSlashes); break;
    case QJsonValue::Array: writeArray(out, value.toArray(), options, depth); break;
    case QJsonValue::Object: writeObject(out, value.toObject(), options, depth); break;
    }
}

} // namespace

QByteArray write(const QJsonValue& value, const WriteOptions& options)
{
    QByteArray out;
    writeValue(out, value, options, 0);
    return out;
}

// Named as a friend by OrderedObject, which lets it read the private member list; it stands
// outside the unnamed namespace so that it is the type the header declares.
struct OrderedWriter {
    static void writeOrdered(QByteArray& out, const OrderedObject& object, const WriteOptions& options, int depth)
    {
        if (object.m_members.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& member : object.m_members) {
            if (!first)
                out += ',';
            first = false;
            newline(out, options, depth + 1);
            writeMember(out, member.key, options);
            // A non-null nested pointer marks an OrderedObject, whose own order must be kept; the
            // member's value is then unused. A QJsonObject held in value still comes out with
            // sorted keys.
            if (member.nested)
                writeOrdered(out, *member.nested, options, depth + 1);
            else
                writeValue(out, member.value, options, depth + 1);
        }
        newline(out, options, depth);
        out += '}';
    }
};

// Appends without looking for the key, so a key inserted twice is written twice. Returns the
// object for chaining.
OrderedObject& OrderedObject::insert(const QString& key, const QJsonValue& value)
{
    m_members.push_back({key, value, nullptr});
    return *this;
}

// Stores a copy, so the nested object must be filled before it is inserted; later changes to the
// argument do not show here.
OrderedObject& OrderedObject::insert(const QString& key, const OrderedObject& value)
{
    m_members.push_back({key, QJsonValue(), std::make_shared<OrderedObject>(value)});
    return *this;
}

QByteArray OrderedObject::write(const WriteOptions& options) const
{
    QByteArray out;
    OrderedWriter::writeOrdered(out, *this, options, 0);
    return out;
}

std::optional<QString> stringValue(const QJsonObject& object, const QString& key)
{
    // A missing key gives an Undefined value, which fails the type check like any other wrong
    // type.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> int64Value(const QJsonObject& object, const QString& key)
{
    return toInt64(object.value(key));
}

std::optional<qint64> toInt64(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    // A whole double inside the exactly representable range counts as an integer.
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // Both tests must pass before the cast, which is undefined for a double outside the qint64
    // range. 3.5 fails the first and 1e300 the second; NaN fails the first because it never equals
    // itself.
    if (std::trunc(d) != d || std::fabs(d) > exactLimit)
        return std::nullopt;
    return static_cast<qint64>(d);
}

// Goes through the signed read, so the largest result is the qint64 maximum; 0 is accepted and -1
// gives no value.
std::optional<quint64> uint64Value(const QJsonObject& object, const QString& key)
{
    const auto signedValue = int64Value(object, key);
    if (!signedValue || *signedValue < 0)
        return std::nullopt;
    return static_cast<quint64>(*signedValue);
}

// Accepts integers too, since isDouble is true for every JSON number; integers beyond 2^53 may be
// rounded.
std::optional<double> doubleValue(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> boolValue(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

} // namespace qm::json
