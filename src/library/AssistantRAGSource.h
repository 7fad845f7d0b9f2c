// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

#include <QString>
#include <QUuid>

#include <array>
#include <optional>

namespace qm {

// One retrievable source: the document that chunks and citations point back to.
struct AssistantRAGSource {
    // What sort of material the source is; raw values are the case names.
    enum class Kind { attachment, libraryItem, transcript, document, imageOCR, other };
    static constexpr std::array<const char*, 6> kindRawValues = {
        "attachment", "libraryItem", "transcript", "document", "imageOCR", "other"};
    static QString rawValue(Kind kind) { return enumRawValue(kind, kindRawValues); }
    static std::optional<Kind> kindFromRawValue(QStringView text)
    {
        return enumFromRawValue<Kind>(text, kindRawValues);
    }

    QString id;
    QString displayName;
    Kind kind = Kind::other;
    std::optional<QString> contentType;
    std::optional<QUuid> resourceID;
    std::optional<QUuid> attachmentID;
    std::optional<QString> externalID;
    std::optional<QString> contentDigest;
    std::optional<QString> revision;

    friend bool operator==(const AssistantRAGSource&, const AssistantRAGSource&) = default;
};

} // namespace qm
