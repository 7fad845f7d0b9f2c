// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qm::json {

// A document that is not valid JSON, or a value of the wrong shape.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a JSON document. Integer literals that fit in 64 bits stay exact
// (QJsonValue keeps them as qint64); throws JsonError on invalid text.
QJsonValue parse(const QByteArray& text);
QJsonObject parseObject(const QByteArray& text);

// How a document is written. The defaults are the layout every store uses:
// pretty-printed with two spaces and " : " between key and value, and "/" left
// as it is. Keys of a QJsonObject are always written sorted; OrderedObject keeps
// insertion order for the few files written without sorted keys.
struct WriteOptions {
    bool pretty = true;
    bool escapeSlashes = false; // write "/" as "\/" (the original platform encoder's default)
};

QByteArray write(const QJsonValue& value, const WriteOptions& options = {});

// An object whose members keep the order they were added in.
class OrderedObject {
public:
    OrderedObject& insert(const QString& key, const QJsonValue& value);
    OrderedObject& insert(const QString& key, const OrderedObject& value);
    QByteArray write(const WriteOptions& options = {}) const;

private:
    friend struct OrderedWriter;
    struct Member {
        QString key;
        QJsonValue value;
        std::shared_ptr<OrderedObject> nested;
    };
    std::vector<Member> m_members;
};

// Exact typed reads. A missing member or one of another type gives no value;
// a number is an integer only when it was written as one (or is a whole double
// within range), so 64-bit byte counts never pass through a double.
std::optional<QString> stringValue(const QJsonObject& object, const QString& key);
std::optional<qint64> int64Value(const QJsonObject& object, const QString& key);
std::optional<qint64> toInt64(const QJsonValue& value); // the same rule for a single value
std::optional<quint64> uint64Value(const QJsonObject& object, const QString& key);
std::optional<double> doubleValue(const QJsonObject& object, const QString& key);
std::optional<bool> boolValue(const QJsonObject& object, const QString& key);

} // namespace qm::json
