// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/NativePath.h"

#include <QStringDecoder>
#include <QUrl>

namespace qm {
namespace {

// Converts file names between bytes and text. One scanner splits the bytes into valid UTF-8,
// decoded in whole runs, and stray bytes, which become one lone low surrogate each; the way back
// looks for those surrogates. This works because valid UTF-8 cannot encode a surrogate, so a lone
// one in decoded text can only be an escape.
constexpr char16_t firstEscape = 0xDC80;
constexpr char16_t lastEscape = 0xDCFF;

bool isEscape(QChar c) { return c.unicode() >= firstEscape && c.unicode() <= lastEscape; }

// The length of the valid UTF-8 sequence at `i`, or 0 when none starts there
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF or cut short).
qsizetype validSequenceLength(const QByteArray& bytes, qsizetype i)
{
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        // ED A0 and above would encode surrogates. Refusing them keeps escapes unambiguous: the
        // bytes ED B3 A9, which would spell U+DCE9, become three escapes instead of passing for
        // the escape of E9.
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read, or a sequence cut short would be read past
    // the end.
    if (i + length > bytes.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

QString pathFromNative(const QByteArray& native)
{
    QString path;
    path.reserve(native.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            path += QString::fromUtf8(native.constData() + runStart, end - runStart);
    };
    while (i < native.size()) {
        const qsizetype length = validSequenceLength(native, i);
        if (length > 0) {
            i += length;
            continue;
        }
        flushRun(i);
        // Only bytes from 0x80 up get here, since ASCII is always valid, so E9 gives DC80 + 69 =
        // DCE9. One byte is consumed, and scanning resumes at the very next one, so a valid
        // character after a broken sequence survives.
        path += QChar(char16_t(firstEscape + (static_cast<unsigned char>(native[i]) - 0x80)));
        runStart = ++i;
    }
    flushRun(i);
    return path;
}

QByteArray nativePath(const QString& path)
{
    QByteArray native;
    native.reserve(path.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            native += QStringView(path).mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        // An escape is a lone low surrogate: one that follows a high surrogate
        // is half of a real character.
        if (!isEscape(path[i]) || (i > 0 && path[i - 1].isHighSurrogate()))
            continue;
        flushRun(i);
        native += char(0x80 + (path[i].unicode() - firstEscape));
        runStart = i + 1;
    }
    flushRun(path.size());
    return native;
}

QString pathOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const QString encoded = url.path(QUrl::FullyEncoded);
    if (!url.host().isEmpty()) // a UNC-style "file://host/share" path, as QUrl::toLocalFile gives it
        return url.toLocalFile();
    // Percent-decoding yields bytes, not text, so %E9 arrives here as the byte E9 and can still be
    // escaped. The encoded form is plain ASCII, so toLatin1 loses nothing.
    return pathFromNative(QByteArray::fromPercentEncoding(encoded.toLatin1()));
}

// For display only: a name that really contains a backslash, x, E and 9 looks the same as an
// escaped byte, so the result cannot be turned back into a path.
QString shownPath(const QString& path)
{
    QString shown;
    shown.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (isEscape(c) && !(i > 0 && path[i - 1].isHighSurrogate()))
            shown += u"\\x"_qs + QString::number(0x80 + (c.unicode() - firstEscape), 16).toUpper();
        else
            shown += c;
    }
    return shown;
}

} // namespace qm
