// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/PinnedGlossary.h"

#include "base/AtomicFile.h"
#include "core/QuillmarshLog.h"
#include "translation/engine/BookContextBox.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <optional>

namespace qm {
namespace {

// Keeps a text file of term renderings beside a translated document, so that a user can edit them
// and a later run can read them back. Reading goes from bytes through strict UTF-8 decoding to
// trimmed pairs; writing takes a snapshot of the book context and either creates the file or
// appends the terms it lacks. Both directions use the same path rule and line format, so what
// lineOf() writes, pairsOf() can parse. These header lines start with "#", which makes the parser
// skip them.
const QString header = u"# Glossary used for this translation (source = translation).\n"
                       "# Edit any rendering and re-run the job with Force re-translate to apply.\n"_qs;

std::optional<QString> readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so only the error state tells a cut-off
    // read from a complete one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Stateless makes a multi-byte character cut off at the end count as an error instead of being
    // held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isSpaceOrTab(QChar c)
{
    // The category covers more than the plain space, for example the no-break space.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Trims spaces and tabs only: line ends are already split off.
QString trimmedSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

GlossaryPairs pairsOf(const QString& text)
{
    // The CR LF pair is listed first so that it is taken as one break.
    static const QRegularExpression lineBreak(u"\r\n|[\n\r\v\f\u0085\u2028\u2029]"_qs);
    GlossaryPairs pairs;
    for (const QString& raw : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString line = trimmedSpaces(raw);
        if (line.startsWith(u'#'))
            continue;
        // Only the first "=" separates the sides: "a = b = c" gives the term "a" and the rendering
        // "b = c".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString term = trimmedSpaces(line.left(equals));
        const QString rendering = trimmedSpaces(line.mid(equals + 1));
        if (!term.isEmpty() && !rendering.isEmpty())
            pairs.emplace_back(term, rendering);
    }
    return pairs;
}

QString lineOf(const std::pair<QString, QString>& pair)
{
    return pair.first + u" = "_qs + pair.second;
}

// The file's text with the pairs it lacks appended; none when nothing is new.
std::optional<QString> extended(const QString& existing, const GlossaryPairs& glossary)
{
    // Terms are compared case-folded, so a user's line for "Ivan" also keeps out "IVAN" from the
    // book memory.
    QSet<QString> named;
    for (const auto& pair : pairsOf(existing))
        named.insert(pair.first.toCaseFolded());
    QString text = existing;
    bool added = false;
    for (const auto& pair : glossary) {
        if (named.contains(pair.first.toCaseFolded()))
            continue;
        // Without this, a file whose last line lacks a line break would have the first new pair
        // glued onto that line.
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            text += u'\n';
        text += lineOf(pair) + u'\n';
        // Also stops a second spelling of the same term later in the glossary; the first one is
        // kept.
        named.insert(pair.first.toCaseFolded());
        added = true;
    }
    return added ? std::optional<QString>(text) : std::nullopt;
}

} // namespace

QString glossaryFilePath(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // A dot in first place does not start an extension: ".notes" gives ".notes.glossary.txt", and
    // "book.tar.gz" gives "book.tar.glossary.txt".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    return info.dir().filePath(base + u".glossary.txt"_qs);
}

GlossaryPairs readGlossaryLines(const QString& path)
{
    const auto text = readUtf8(path);
    return text ? pairsOf(*text) : GlossaryPairs{};
}

GlossaryPairs loadPinnedGlossary(const QString& sourcePath, const QString& outputPath)
{
    GlossaryPairs pairs = readGlossaryLines(glossaryFilePath(outputPath));
    // The test is on pairs, not on the file's existence, so an output-side file holding only
    // comments also falls back to the source side.
    return pairs.empty() ? readGlossaryLines(glossaryFilePath(sourcePath)) : pairs;
}

void writeGlossaryFile(const TranslationEngine::BookContextBox& context, const QString& outputPath)
{
    const GlossaryPairs glossary = context.snapshot().glossary; // the box's lock is held only to copy
    if (glossary.empty())
        return;
    const QString path = glossaryFilePath(outputPath);
    std::optional<QString> text;
    if (QFileInfo::exists(path)) {
        const auto existing = readUtf8(path);
        if (!existing)
            return; // a file we cannot read as text is the user's; leave it alone
        text = extended(*existing, glossary);
    } else {
        QStringList lines;
        for (const auto& pair : glossary)
            lines.append(lineOf(pair));
        text = header + lines.join(u'\n') + u'\n';
    }
    // Empty only when an existing file already names every term; it is then not rewritten at all.
    if (!text)
        return;
    try {
        writeUserFileAtomically(path, text->toUtf8());
    } catch (const std::exception& error) {
        QuillmarshLog::translate.error(u"TranslationJob: could not write glossary "_qs + QFileInfo(path).fileName()
                                       + u": "_qs + QString::fromLocal8Bit(error.what()));
    }
}

} // namespace qm
