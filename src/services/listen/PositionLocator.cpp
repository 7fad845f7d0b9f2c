// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/PositionLocator.h"

#include "base/text/GraphemeText.h"

#include <QSet>

#include <unicode/uchar.h>

#include <chrono>
#include <cmath>

namespace qm {
namespace {

using namespace std::chrono_literals;

constexpr qsizetype minimumHeardLength = 30;   // shorter heard text says too little to place
constexpr qsizetype probeLength = 200;         // tail of the heard text that is searched for
constexpr qsizetype minimumProbeLength = 30;   // after normalisation
constexpr qsizetype needleLength = 40;         // tail of the probe matched verbatim
constexpr int shingleSize = 3;
constexpr qsizetype shortProbeStep = 50;       // fuzzy window step for probes under 200 characters
constexpr qsizetype longProbeLength = 200;
constexpr int minimumSharedShingles = 5;
constexpr qsizetype charactersPerMinute = 750;  // rough speaking rate of a transcript
constexpr Clock::Duration updateSpacing = 5s;

const QString notDetected = QStringLiteral("(position not detected)");

bool keepsScalar(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_ALPHABETIC)
        || u_getIntPropertyValue(UChar32(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

QSet<QString> shingleSet(const QString& text)
{
    const QStringList list = PositionLocator::shingles(text, shingleSize);
    return QSet<QString>(list.begin(), list.end());
}

qsizetype sharedCount(const QSet<QString>& window, const QSet<QString>& probe)
{
    qsizetype count = 0;
    for (const QString& shingle : window)
        count += probe.contains(shingle) ? 1 : 0;
    return count;
}

// Slides a probe-long window over the source and returns where the window that
// shares the most three-word runs with the probe ends; the earlier one wins a tie.
std::optional<qsizetype> locateFuzzily(const GraphemeText& probe, const GraphemeText& source)
{
    const QSet<QString> probeShingles = shingleSet(probe.text());
    if (probeShingles.isEmpty())
        return std::nullopt;
    const qsizetype length = probe.size();
    const qsizetype step = length >= longProbeLength ? length / 4 : shortProbeStep;
    qsizetype best = 0;
    std::optional<qsizetype> bestEnd;
    for (qsizetype cursor = 0; cursor < source.size(); cursor += step) {
        const qsizetype end = std::min(cursor + length, source.size());
        const qsizetype count = sharedCount(shingleSet(source.slice(cursor, end).toString()), probeShingles);
        if (count > best) {
            best = count;
            bestEnd = end;
        }
    }
    if (best < minimumSharedShingles)
        return std::nullopt;
    return bestEnd;
}

QString summaryOf(qsizetype offset, double fraction)
{
    const auto percent = static_cast<long long>(std::trunc(fraction * 100.0));
    return QStringLiteral("\u2248 %1%, around min %2").arg(percent).arg(offset / charactersPerMinute);
}

} // namespace

PositionLocator::PositionLocator(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

PositionLocator& PositionLocator::shared()
{
    static PositionLocator* const instance = new PositionLocator();  // lives as long as the process
    return *instance;
}

void PositionLocator::update(const QString& heard, const QString& source)
{
    const GraphemeText heardText(heard);
    if (heardText.size() <= minimumHeardLength || source.isEmpty()) {
        reset();
        return;
    }
    const Clock::TimePoint now = m_clock.now();
    if (m_lastUpdate && now - *m_lastUpdate <= updateSpacing)
        return;
    m_lastUpdate = now;

    const std::optional<qsizetype> offset = locate(heardText.last(probeLength), source);
    if (!offset) {
        publish(std::nullopt, std::nullopt, notDetected);
        return;
    }
    // Offset and length both count characters of the normalised source, so the
    // fraction reaches 1 exactly when the heard words end the source.
    const qsizetype sourceLength = GraphemeText(normalise(source)).size();
    const double fraction = double(*offset) / double(std::max<qsizetype>(sourceLength, 1));
    publish(offset, fraction, summaryOf(*offset, fraction));
}

void PositionLocator::reset()
{
    publish(std::nullopt, std::nullopt, QString());
}

std::optional<qsizetype> PositionLocator::locate(const QString& probe, const QString& source)
{
    const GraphemeText p(normalise(probe));
    if (p.size() < minimumProbeLength)
        return std::nullopt;
    const GraphemeText t(normalise(source));
    // Both steps report where the heard words end, so "how far" means the same
    // whichever step found it.
    const QString needle = p.last(needleLength);
    if (const std::optional<qsizetype> start = t.find(needle))
        return *start + GraphemeText(needle).size();
    return locateFuzzily(p, t);
}

QString PositionLocator::normalise(const QString& text)
{
    QList<uint> scalars = text.toLower().toUcs4();
    for (uint& scalar : scalars) {
        if (!keepsScalar(char32_t(scalar)))
            scalar = U' ';
    }
    const QString kept = QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()), scalars.size());
    return kept.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

QStringList PositionLocator::shingles(const QString& text, int size)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList result;
    for (qsizetype start = 0; size > 0 && start + size <= words.size(); ++start)
        result.append(words.mid(start, size).join(QLatin1Char(' ')));
    return result;
}

QVariant PositionLocator::charOffsetValue() const
{
    return m_charOffset ? QVariant::fromValue(*m_charOffset) : QVariant();
}

QVariant PositionLocator::progressFractionValue() const
{
    return m_progressFraction ? QVariant(*m_progressFraction) : QVariant();
}

void PositionLocator::publish(std::optional<qsizetype> offset, std::optional<double> fraction, const QString& summary)
{
    if (offset == m_charOffset && fraction == m_progressFraction && summary == m_summary)
        return;
    m_charOffset = offset;
    m_progressFraction = fraction;
    m_summary = summary;
    emit positionChanged();
}

} // namespace qm
