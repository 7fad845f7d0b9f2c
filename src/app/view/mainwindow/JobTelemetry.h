// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace qm {

class ProductHealthControl;
class TranscriptionStatus;
class UserDefaults;

// The usage events and product-health reports of the main window's jobs:
// the tags every job event carries, the durations as the events round them,
// and the reports, each handed to product health in a task of its own so a
// job never waits for it. Main thread only.
class JobTelemetry {
public:
    using Numbers = QMap<QString, double>;

    JobTelemetry(std::shared_ptr<ProductHealthControl> health, TranscriptionStatus& status,
                 UserDefaults& defaults, Clock& clock);

    // A duration as the events carry it: below zero (a clock set back)
    // counts as zero; then one decimal, halves away from zero.
    static double roundedSeconds(double seconds);

    Clock::TimePoint now() const { return m_clock.now(); }
    // The rounded time from `start` to now.
    double secondsSince(Clock::TimePoint start) const;
    // The rounded end of the service's latest result; 0 when it has none.
    double lastMediaSeconds() const;

    // "source", the speech engine setting, the service's model and, when
    // given, "code".
    QMap<QString, QString> tags(const QString& source, const std::optional<QString>& code = std::nullopt) const;
    void record(const QString& name, const Numbers& numbers, const QMap<QString, QString>& tags) const;

    // A transcription the user started finished; kept only with their
    // consent to the usage record.
    void reportSucceeded() const;
    // The engine failed a transcription; product health asks for the
    // diagnostics consent itself.
    void reportEngineFailure() const;

private:
    std::shared_ptr<ProductHealthControl> m_health;
    TranscriptionStatus& m_status;
    UserDefaults& m_defaults;
    Clock& m_clock;
};

} // namespace qm
