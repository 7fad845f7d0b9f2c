// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/MeetingBriefControl.h"
#include "llm/ChatRequest.h"

#include <QFuture>
#include <QObject>
#include "core/FailureCause.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class MLXEngine;
class UserDefaults;

// Turns one transcript into a short Markdown brief written by the local
// language model in the interface language. One brief at a time: a new one
// cancels the running one, whose late reply or failure changes nothing. The
// transcript detail reaches it as its meeting brief role. Main thread only.
class MeetingAssistant final : public QObject, public MeetingBriefControl {
    Q_OBJECT
    Q_PROPERTY(int state READ stateValue NOTIFY changed)
    Q_PROPERTY(QString result READ result NOTIFY changed)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(bool coversBeginningOnly READ coversBeginningOnly NOTIFY changed)

public:
    enum class State { idle, working, done, failed };
    Q_ENUM(State)

    static constexpr int minimumCharacters = 40;
    static constexpr int maximumCharacters = 48000;

    // Starts one generation; tests give the engine over a scripted runtime.
    using Generate = std::function<QFuture<QString>(ChatRequest, std::stop_token)>;

    MeetingAssistant(Generate generate, UserDefaults& defaults, QObject* parent = nullptr);
    // Over the engine.
    MeetingAssistant(MLXEngine& engine, UserDefaults& defaults, QObject* parent = nullptr);
    ~MeetingAssistant() override;

    void summarize(const QString& transcript, const QString& title) override;
    void cancel() override;
    // The sheet that shows this assistant's brief, as its view area made it.
    Sheet sheet() const override { return m_sheet; }
    void setSheet(Sheet sheet) { m_sheet = std::move(sheet); }

    State state() const { return m_state; }
    int stateValue() const { return int(m_state); }
    QString result() const { return m_result; }
    QString sourceTitle() const { return m_sourceTitle; }
    QString failureMessage() const { return m_failure; }
    // The cause of the failure, when the engine's error carried it or its
    // words named one.
    std::optional<FailureCause> failureCause() const { return m_failureCause; }
    // The transcript was longer than the brief reads: only its beginning went in.
    bool coversBeginningOnly() const { return m_cut; }
    // How many briefs were asked for: a caller that asked for one tells a
    // later one (for another item) from its own by this number.
    quint64 requestCount() const { return m_requests; }

    // "en", "ru" or "es" from "ui.language".
    QString briefLanguageCode() const;
    // "English", "Russian" or "Spanish": the brief's language as the prompt names it.
    QString briefLanguageName() const;
    QString systemPrompt() const;
    // The brief's shape for the grammar sampler: the skeleton's four headings
    // in the brief's language and their order; the text under them is free.
    QString briefGrammar() const;
    static QString userPrompt(const QString& trimmedTranscript);

signals:
    void changed();

private:
    void fail(const QString& message, std::optional<FailureCause> cause);

    Generate m_generate;
    UserDefaults& m_defaults;
    State m_state = State::idle;
    QString m_result;
    QString m_sourceTitle;
    QString m_failure;
    std::optional<FailureCause> m_failureCause;
    bool m_cut = false;
    quint64 m_requests = 0;
    std::shared_ptr<std::stop_source> m_task;
    Sheet m_sheet;
};

} // namespace qm
