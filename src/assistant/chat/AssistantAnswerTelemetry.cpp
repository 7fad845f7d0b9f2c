// SPDX-License-Identifier: GPL-3.0-or-later
// The local usage events of answers and blocked asks, and the product-health
// report of an answer. Product health checks the user's consent itself.
#include "assistant/chat/AssistantAnswerTelemetry.h"

#include "assistant/agent/AssistantActionLog.h"
#include "base/ThreadContract.h"
#include "core/roles/ProductHealthControl.h"

#include <QStringList>

#include <cmath>

namespace qm {

namespace {

// Seconds with one decimal, halves away from zero; a clock that went
// backwards counts as no time.
double tenthsOfSecondsBetween(const QDateTime& from, const QDateTime& to)
{
    const double seconds = std::max<qint64>(0, from.msecsTo(to)) / 1000.0;
    // 1250 ms is 1.25 s; times ten that is 12.5, which rounds to 13 and gives 1.3.
    return std::round(seconds * 10.0) / 10.0;
}

} // namespace

// Start, first token and end are all read from this one clock, so their differences make sense. It
// is called without a check, so it must be set.
AssistantAnswerTelemetry::AssistantAnswerTelemetry(std::function<QDateTime()> now) : m_now(std::move(now)) {}

// The size serves as a start index: records at or after it belong to the answer that begins now.
qsizetype AssistantAnswerTelemetry::actionCount() const
{
    AssistantActionLog* log = m_actionLog ? m_actionLog() : nullptr;
    return log ? log->recent().size() : 0;
}

void AssistantAnswerTelemetry::recordEvent(const QString& name, const QMap<QString, double>& numbers,
                                           const QMap<QString, QString>& tags)
{
    if (const std::shared_ptr<ProductHealthControl> health = productHealth())
        health->recordTelemetryEvent(name, numbers, tags);
}

// Works from its arguments, except for the first-token time, which it takes from the member and
// uses up.
void AssistantAnswerTelemetry::recordAskTelemetry(const QDateTime& start, const QMap<QString, QString>& baseTags,
                                                  qsizetype actionsBefore, const std::optional<QString>& failureCode)
{
    QM_EXPECT_MAIN_THREAD();
    AssistantActionLog* log = m_actionLog ? m_actionLog() : nullptr;
    const QList<AssistantActionRecord> recent = log ? log->recent() : QList<AssistantActionRecord>();
    QStringList tools;
    bool toolFailed = false;
    qsizetype runs = 0;
    // With 5 records before the answer and 8 now, indexes 5 to 7 count, so three runs. A log
    // shorter than the start index counts none.
    for (qsizetype index = std::max<qsizetype>(0, actionsBefore); index < recent.size(); ++index) {
        const AssistantActionRecord& record = recent[index];
        ++runs;
        // Each tool is named once, in order of first use, while `toolRuns` counts repeats too.
        if (!tools.contains(record.tool))
            tools.append(record.tool);
        // A denied run is the user's choice, not a tool failure.
        toolFailed = toolFailed || record.outcome == AssistantActionRecord::Outcome::failed;
    }
    const QDateTime finished = m_now();
    QMap<QString, double> numbers{{QStringLiteral("seconds"), tenthsOfSecondsBetween(start, finished)},
                                  {QStringLiteral("toolRuns"), double(runs)}};
    // Without streamed text the number is left out, so it can't be mistaken for an instant answer.
    if (m_firstTokenAt)
        numbers.insert(QStringLiteral("firstTokenSeconds"), tenthsOfSecondsBetween(start, *m_firstTokenAt));
    // Cleared so that the next recorded ask can't inherit this time.
    m_firstTokenAt.reset();
    QMap<QString, QString> tags = baseTags;
    // Only the first four names are kept; a fifth tool still counts in `toolRuns`.
    tags.insert(QStringLiteral("tools"), tools.isEmpty() ? QStringLiteral("none") : QStringList(tools.mid(0, 4)).join(u','));
    tags.insert(QStringLiteral("toolFailed"), toolFailed ? QStringLiteral("yes") : QStringLiteral("no"));
    if (failureCode)
        tags.insert(QStringLiteral("code"), *failureCode);
    recordEvent(QStringLiteral("assistant.asked"), numbers, tags);
    const std::shared_ptr<ProductHealthControl> health = productHealth();
    // A cancelled answer has its usage event above but counts as neither success nor failure here.
    // A missing code never equals "cancelled", so successes pass on.
    if (!health || failureCode == QStringLiteral("cancelled"))
        return;
    if (failureCode)
        health->reportOperationFailure(FeedbackContext::assistant, FeedbackErrorCode::engineFailed);
    else
        health->reportTaskSucceeded(FeedbackContext::assistant);
}

void AssistantAnswerTelemetry::beginAnswer()
{
    m_firstTokenAt.reset();
    // Puts tier and model back to "unknown", so an answer that fails before `setEngine` doesn't
    // carry the previous engine.
    m_answer = Answer();
    m_answer.start = m_now();
    m_answer.actionsBefore = actionCount();
}

void AssistantAnswerTelemetry::setEngine(const QString& tier, const QString& model)
{
    m_answer.tags = {{QStringLiteral("tier"), tier}, {QStringLiteral("model"), model}};
}

// The first call wins; later calls keep its time until a reset.
void AssistantAnswerTelemetry::noteFirstToken()
{
    if (!m_firstTokenAt)
        m_firstTokenAt = m_now();
}

void AssistantAnswerTelemetry::recordAnswer(const std::optional<QString>& failureCode)
{
    recordAskTelemetry(m_answer.start, m_answer.tags, m_answer.actionsBefore, failureCode);
}

} // namespace qm
