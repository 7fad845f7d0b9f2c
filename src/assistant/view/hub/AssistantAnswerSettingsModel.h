// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "InstructionsEditCoalescer.h"
#include "assistant/AssistantConversation.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace qm {

class AssistantStore;
class DelayedCall;
class UserDefaults;

// The selected chat's answer settings (persona, tone, length, format), the
// thinking switch shared by every chat, and the chat's instructions, whose
// edits are gathered into one write after a quiet moment. The store and the
// settings outlive it; an edit still waiting when it goes is written.
// Main thread only.
class AssistantAnswerSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the chat screen")

    Q_PROPERTY(QString persona READ persona NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(QString verbosity READ verbosity NOTIFY changed)
    Q_PROPERTY(QString outputFormat READ outputFormat NOTIFY changed)
    Q_PROPERTY(bool thinkingEnabled READ thinkingEnabled NOTIFY changed)
    Q_PROPERTY(QString thinkingLabel READ thinkingLabel NOTIFY changed)
    Q_PROPERTY(QString instructionsText READ instructionsText NOTIFY changed)
    Q_PROPERTY(QString instructionsCounter READ instructionsCounter NOTIFY changed)

public:
    static constexpr int instructionsLimit = 4000;

    // `instructionsDelay` none: a timer.
    AssistantAnswerSettingsModel(AssistantStore& store, UserDefaults& defaults,
                                 std::unique_ptr<DelayedCall> instructionsDelay, QObject* parent = nullptr);
    ~AssistantAnswerSettingsModel() override;

    QString persona() const;
    QString tone() const;
    QString verbosity() const;
    QString outputFormat() const;
    bool thinkingEnabled() const;
    QString thinkingLabel() const;
    QString instructionsText() const;
    QString instructionsCounter() const;

    Q_INVOKABLE void setPersona(const QString& raw);
    Q_INVOKABLE void setTone(const QString& raw);
    Q_INVOKABLE void setVerbosity(const QString& raw);
    Q_INVOKABLE void setOutputFormat(const QString& raw);
    Q_INVOKABLE void toggleThinking();
    // The editor's text after a change; written after a quiet moment.
    Q_INVOKABLE void editInstructions(const QString& text);
    // Writes the pending edit now: the editor closes or the chat changes.
    void flushInstructions();

signals:
    void changed();

private:
    std::optional<AssistantConversation> selected() const;
    void writeInstructions(const QUuid& conversationID, const QString& text);

    AssistantStore& m_store;
    UserDefaults& m_defaults;
    InstructionsEditCoalescer m_instructions;
};

} // namespace qm
