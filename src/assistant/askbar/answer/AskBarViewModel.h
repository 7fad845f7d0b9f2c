// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/AskBarSession.h"
#include "core/FailureCause.h"
#include "assistant/askbar/answer/AskBarContextSnapshot.h"
#include "library/AssistantRAGCitation.h"
#include "llm/query/LLMQuery.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class AskBarSurroundings;
class UserDefaults;
class WorkPool;

// The Ask panel's state and the one place an Ask question runs. A submit
// copies what the user is listening to, prepares the layered context and asks
// the built-in engine on a worker; the engine's unchecked reply shows first,
// then the checked result becomes the answer or, for a clarifying reply, two
// or three choices. Only the newest request writes state: every result is
// applied only while `activeRequestID` is still the id drawn at its submit.
// Main thread only; the view binds to the properties below.
class AskBarViewModel : public QObject, public AskBarSession {
    Q_OBJECT
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY answerChanged)
    // The answer as shown: citation markers numbered to match the chips.
    Q_PROPERTY(QString displayAnswer READ displayAnswer NOTIFY answerChanged)
    // The answer as spoken and copied: every marker removed.
    Q_PROPERTY(QString plainAnswer READ plainAnswer NOTIFY answerChanged)
    Q_PROPERTY(bool isThinking READ isThinking NOTIFY isThinkingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QString engineLabel READ engineLabel NOTIFY engineLabelChanged)
    Q_PROPERTY(QString pingStatus READ pingStatus WRITE setPingStatus NOTIFY pingStatusChanged)
    Q_PROPERTY(QString toolStatus READ toolStatus NOTIFY toolStatusChanged)
    Q_PROPERTY(QStringList clarifyOptions READ clarifyOptions NOTIFY clarifyOptionsChanged)
    // Validated citations are present (version 3 and at least one).
    Q_PROPERTY(bool hasValidatedCitations READ hasValidatedCitations NOTIFY citationsChanged)

public:
    // Answers one question on a worker: the layered context, the handler for
    // the unchecked reply (called on the worker) and the request's stop token.
    using Asker = std::function<LLMQuery::AskResult(const QString& question, const LLMQuery::LayeredContext& context,
                                                    const std::function<void(const QString&)>& onDraft,
                                                    std::stop_token token)>;

    struct Dependencies {
        AskBarSurroundings* surroundings = nullptr;
        UserDefaults* defaults = nullptr;
        Asker ask;
        // Required, and outlives the view model: where questions are answered
        // and the answer's cited files looked at.
        WorkPool* work = nullptr;
    };

    // The quick answer of the in-process engine: the Ask bar never names a
    // network server, so its context never leaves this computer.
    static Asker builtinAsker(LLMQuery::Services services);

    explicit AskBarViewModel(Dependencies dependencies, QObject* parent = nullptr);
    ~AskBarViewModel() override;

    // AskBarSession
    QString question() const override { return m_question; }
    void setQuestion(const QString& question) override;
    Q_INVOKABLE void submit() override;
    // Cancels the running request, drops its later results and ends the
    // thinking state; the question, answer and error stay.
    Q_INVOKABLE void reset() override;
    bool isThinking() const override { return m_isThinking; }
    Q_INVOKABLE void refreshEngineLabel() override;

    // Reset, then empty the question, answer, error, choices and status.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void chooseClarifyOption(const QString& option);
    Q_INVOKABLE void pingEngine();
    // The Stop button: reset, then not thinking and no tool status.
    Q_INVOKABLE void stopAnswer();

    QString answer() const { return m_answer; }
    QString displayAnswer() const;
    QString plainAnswer() const;
    bool hasError() const { return m_error.has_value(); }
    std::optional<QString> error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    // The known cause of the failure shown, which names it whatever its words.
    std::optional<FailureCause> errorCause() const { return m_errorCause; }
    QString engineLabel() const { return m_engineLabel; }
    QString pingStatus() const { return m_pingStatus; }
    void setPingStatus(const QString& status);
    QString toolStatus() const { return m_toolStatus; }
    QStringList clarifyOptions() const { return m_clarifyOptions; }
    const std::vector<AssistantRAGCitation>& citations() const { return m_citations; }
    std::optional<int> citationValidationVersion() const { return m_citationValidationVersion; }
    bool hasValidatedCitations() const;
    QUuid activeRequestID() const { return m_activeRequestID; }

    AskBarSurroundings* surroundings() const { return m_dependencies.surroundings; }
    UserDefaults& defaults() const { return *m_dependencies.defaults; }
    WorkPool& work() const { return *m_dependencies.work; }

signals:
    void questionChanged();
    void answerChanged();
    void isThinkingChanged();
    void errorChanged();
    void engineLabelChanged();
    void pingStatusChanged();
    void toolStatusChanged();
    void clarifyOptionsChanged();
    void citationsChanged();

private:
    void runQuery(const QString& question, const AskBarContextSnapshot& snapshot, const QUuid& requestID,
                  std::stop_token token);
    void publishPartialAnswer(const QUuid& requestID, const QString& text);
    void finishQuery(const QUuid& requestID, const LLMQuery::AskResult& result);
    void failQuery(const QUuid& requestID, const std::exception_ptr& failure, bool duringPreparation);
    void applyAnswer(const LLMQuery::AskResult& result);
    bool isActive(const QUuid& requestID) const { return requestID == m_activeRequestID; }

    void setAnswer(const QString& answer);
    void setThinking(bool thinking);
    void setError(const std::optional<QString>& error, std::optional<FailureCause> cause = std::nullopt);
    void setToolStatus(const QString& status);
    void setClarifyOptions(const QStringList& options);
    void setCitations(std::vector<AssistantRAGCitation> citations, std::optional<int> version);
    QStringList citationIDs() const;

    Dependencies m_dependencies;
    QString m_question;
    QString m_answer;
    bool m_isThinking = false;
    std::optional<QString> m_error;
    std::optional<FailureCause> m_errorCause;
    QString m_engineLabel = QStringLiteral("—");
    QString m_pingStatus;
    QString m_toolStatus;
    QStringList m_clarifyOptions;
    std::vector<AssistantRAGCitation> m_citations;
    std::optional<int> m_citationValidationVersion;
    QUuid m_activeRequestID = QUuid::createUuid();
    // The running request's stop; none while idle.
    std::optional<std::stop_source> m_task;
};

} // namespace qm
