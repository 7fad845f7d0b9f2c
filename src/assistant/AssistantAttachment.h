// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>

namespace qm {

// What was attached: a document whose text was extracted, or an image whose
// text was recognised locally and of which a copy is kept.
enum class AssistantAttachmentKind { document, imageOCR };
inline constexpr std::array<const char*, 2> assistantAttachmentKindRawValues{"document", "imageOCR"};

// Whether an attachment is usable. The importer stores only ready ones; the
// other two are valid in stored records.
enum class AssistantAttachmentStatus { preparing, ready, failed };
inline constexpr std::array<const char*, 3> assistantAttachmentStatusRawValues{"preparing", "ready", "failed"};

// One attachment of a chat, stored as "<id>.attachment.json" in the chat's
// "attachments" folder. Its two relative paths point into that folder; the
// store refuses one that leaves it. `contentType` is the file's uniform type
// identifier as stored text ("public.data" when none was found). A new one has
// a fresh id and the current time.
struct AssistantAttachment {
    QUuid id = QUuid::createUuid();
    QUuid conversationID;
    QString displayName;
    AssistantAttachmentKind kind = AssistantAttachmentKind::document;
    QString contentType = QStringLiteral("public.data");
    qint64 byteSize = 0;
    QString sha256;
    QString extractedTextRelativePath;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    AssistantAttachmentStatus status = AssistantAttachmentStatus::ready;
    QString note;
    std::optional<QString> errorMessage;
    std::optional<QString> imageRelativePath;
    std::optional<QUuid> researchSourceID;

    QJsonObject toJson() const;
    static AssistantAttachment fromJson(const QJsonObject& object);
    friend bool operator==(const AssistantAttachment&, const AssistantAttachment&) = default;
};

size_t qHash(const AssistantAttachment& attachment, size_t seed = 0);

} // namespace qm
