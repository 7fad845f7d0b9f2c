// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The material of a phone task, set by the phone and never changed after.
struct QMTaskPayload {
    enum class Operation { answer, translate, summary };

    Operation operation = Operation::answer;
    QString title;
    std::optional<QString> displayPrompt;
    QString prompt;
    QString system;
    std::optional<QByteArray> image;
    std::optional<QUuid> chatID;
    std::optional<QUuid> responseID;
    std::optional<QUuid> materialID;
    std::optional<QString> targetLanguage;
    std::optional<QString> sourceFingerprint;

    // Throws QMTaskQueueError "material too large" for an empty prompt or any
    // oversized field.
    void validate() const;

    QJsonObject toJson() const;
    // Throws json::JsonError for a missing key, a wrong type or an unknown operation.
    static QMTaskPayload fromJson(const QJsonObject& object);

    // Texts compare as Unicode text (canonically equivalent texts are equal),
    // the image byte for byte, absent only equal to absent.
    bool operator==(const QMTaskPayload& other) const;
};

QString rawValue(QMTaskPayload::Operation operation);

// Whether two texts are the same Unicode text (canonically equivalent).
bool sameUnicodeText(const QString& a, const QString& b);

} // namespace qm
