// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QMQueuedTask.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace qm {

// Everything that travels between this computer and the paired phone.
struct QMLinkMessage {
    enum class Kind {
        hello,
        welcome,
        generate,
        result,
        failure,
        cancel,
        taskSubmit,
        taskSnapshot,
        taskQuery,
        taskCancel,
        taskDelete,
        taskRejected,
        taskUnchanged
    };

    QUuid id;
    QUuid session;
    std::optional<QUuid> request;
    double created = 0; // seconds since 2001-01-01 00:00:00 UTC
    Kind kind = Kind::hello;
    QString text;
    QString system;
    std::optional<QByteArray> image;
    std::optional<QStringList> capabilities;
    std::optional<QMQueuedTask> task;

    // A new message with a fresh random id, made at `now`.
    static QMLinkMessage make(Kind kind, const QUuid& session, double now);

    // The checks every message passes before sealing and after opening, in
    // order; throws QMLinkError, or the task's QMTaskQueueError.
    void validate(double now) const;

    QByteArray encode() const;
    // Throws json::JsonError for anything but a well-formed message.
    static QMLinkMessage decode(const QByteArray& json);
};

QString rawValue(QMLinkMessage::Kind kind);
bool isTaskKind(QMLinkMessage::Kind kind);

// The only capability tag: the side keeps a durable task queue.
inline constexpr const char* durableTasksCapability = "durable-tasks-v1";

} // namespace qm
