// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerDisplayLabel.h"

#include <QList>

namespace qm {

namespace {

// Every character Unicode classes as numeric, in order. Surrogate pairs are
// read as one code point so numerals outside the basic plane count too.
QString numericCharacters(const QString& label)
{
    QString digits;
    for (const uint codePoint : label.toUcs4()) {
        if (QChar::isNumber(codePoint)) {
            const char32_t one = codePoint;
            digits.append(QString::fromUcs4(&one, 1));
        }
    }
    return digits;
}

} // namespace

QString speakerDisplayLabel(const QString& label)
{
    const QString digits = numericCharacters(label);
    if (digits.isEmpty()) {
        return label;
    }
    // Only ASCII digits parse; a fraction sign or a digit of another script
    // makes the parse fail, as does a value beyond 64 bits.
    for (const QChar character : digits) {
        if (character < u'0' || character > u'9') {
            return label;
        }
    }
    bool parsed = false;
    const qint64 index = digits.toLongLong(&parsed, 10);
    if (!parsed) {
        return label;
    }
    if (index <= 25) {
        return QStringLiteral("Speaker ") + QChar(u'A' + static_cast<char16_t>(index));
    }
    return QStringLiteral("Speaker ") + QString::number(index + 1);
}

} // namespace qm
