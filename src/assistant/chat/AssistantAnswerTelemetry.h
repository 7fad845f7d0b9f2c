// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class AssistantActionLog;
class ProductHealthControl;

// The local usage events of answers and blocked asks, and the product-health
// report of an answer: what the answer being generated counts from its start
// (its engine, its first streamed text, the agent's actions), recorded when
// it ends. Product health checks the user's consent itself. Main thread.
class AssistantAnswerTelemetry {
public:
    explicit AssistantAnswerTelemetry(std::function<QDateTime()> now);

    // Where the answers' usage events and reports go (none: nothing is
    // recorded).
    void setProductHealth(std::shared_ptr<ProductHealthControl> productHealth) { m_productHealth = std::move(productHealth); }
    // The action log whose new records an answer's usage event counts, asked
    // for at each use (none: no actions are counted).
    void setActionLog(std::function<AssistantActionLog*()> log) { m_actionLog = std::move(log); }

    void recordEvent(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags);
    // Records "assistant.asked" for an ordinary answer that ended, and its
    // product-health report.
    void recordAskTelemetry(const QDateTime& start, const QMap<QString, QString>& baseTags, qsizetype actionsBefore,
                            const std::optional<QString>& failureCode);

    // The answer being generated: its start, its engine (none when it failed
    // before one was known), its first streamed text and its end.
    void beginAnswer();
    void setEngine(const QString& tier, const QString& model);
    void forgetEngine() { m_answer.tags = Answer().tags; }
    void noteFirstToken();
    void recordAnswer(const std::optional<QString>& failureCode);

private:
    struct Answer {
        QDateTime start;
        QMap<QString, QString> tags{{QStringLiteral("tier"), QStringLiteral("unknown")},
                                    {QStringLiteral("model"), QStringLiteral("unknown")}};
        qsizetype actionsBefore = 0;
    };
    qsizetype actionCount() const;
    const std::shared_ptr<ProductHealthControl>& productHealth() const { return m_productHealth; }

    std::function<QDateTime()> m_now;
    std::shared_ptr<ProductHealthControl> m_productHealth;
    std::function<AssistantActionLog*()> m_actionLog;
    Answer m_answer;
    std::optional<QDateTime> m_firstTokenAt;
};

} // namespace qm
