// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace qm {

// Estimates how far the audio that listen mode hears has got within a known
// transcript, by finding the heard words in it. Pure text matching: the heard
// tail is searched for verbatim first, then by overlapping three-word runs so
// that slightly mistranscribed speech still lands. The position is published
// as a character offset into the normalised transcript, a fraction of it and a
// short summary ("≈ 42%, around min 3"); the three always change together.
// One process-wide instance; main thread only.
class PositionLocator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant charOffset READ charOffsetValue NOTIFY positionChanged)
    Q_PROPERTY(QVariant progressFraction READ progressFractionValue NOTIFY positionChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY positionChanged)

public:
    explicit PositionLocator(Clock& clock = Clock::system(), QObject* parent = nullptr);

    static PositionLocator& shared();

    std::optional<qsizetype> charOffset() const { return m_charOffset; }
    std::optional<double> progressFraction() const { return m_progressFraction; }
    QString summary() const { return m_summary; }

    // Locates the tail of `heard` in `source`, at most once every five seconds.
    void update(const QString& heard, const QString& source);
    // Clears the position; the five-second spacing keeps running.
    void reset();

    // Character offset in normalise(source) where the probe's heard words end.
    static std::optional<qsizetype> locate(const QString& probe, const QString& source);
    // Lowercased runs of letters and digits separated by single spaces.
    static QString normalise(const QString& text);
    // Every run of `size` consecutive words of a normalised text, in order.
    static QStringList shingles(const QString& text, int size);

signals:
    void positionChanged();

private:
    QVariant charOffsetValue() const;
    QVariant progressFractionValue() const;
    void publish(std::optional<qsizetype> offset, std::optional<double> fraction, const QString& summary);

    Clock& m_clock;
    std::optional<Clock::TimePoint> m_lastUpdate;  // empty until the first attempt
    std::optional<qsizetype> m_charOffset;
    std::optional<double> m_progressFraction;
    QString m_summary;
};

} // namespace qm
