// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/agent/AssistantActionRecord.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace qm {

// The agent's append-only record of what it did: "actions.jsonl", one
// compact JSON object a line, in "<data>/Quillmarsh/assistant/v1" (never an
// earlier product folder), the folders 0700 and the file 0600, opened,
// appended to and closed once per record. The newest 200 records are also kept
// in `recent`. The log keeps the shape of an action, not its payload: long
// values, written contents, sheet rows and what was read are written as their
// length and digest. Past 5 MB the file becomes "actions.1.jsonl" and a new
// one begins. Nothing here reports a failure. Main thread only.
class AssistantActionLog final : public QObject {
    Q_OBJECT

public:
    static constexpr int recentLimit = 200;
    static constexpr int clearTextLimit = 200;
    static constexpr qint64 rotationBytes = 5 * 1024 * 1024;

    // None: the default folder.
    explicit AssistantActionLog(std::optional<QString> folder = std::nullopt, QObject* parent = nullptr);

    // The one log of the process, at the default folder, kept to the end.
    static AssistantActionLog& shared();
    static QString defaultFolder();

    const QString& fileURL() const { return m_fileURL; }
    const QList<AssistantActionRecord>& recent() const { return m_recent; }

    void append(AssistantActionRecord record);

    // The record as it is kept: the payload of long or sensitive fields
    // replaced by "(N characters, sha256 <12 hex>)".
    static AssistantActionRecord redacted(AssistantActionRecord record);
    static QString fingerprint(const QString& text);

signals:
    void appended();

private:
    void loadRecent();
    void rotateIfFull();

    QString m_folder;
    QString m_fileURL;
    QList<AssistantActionRecord> m_recent;
};

} // namespace qm
