// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: expands a Hunspell dictionary whose affix file has only
// single-letter suffix flags (no prefixes, no compounding) into the word-form
// text of ResearchMorphology: one line per lower-cased headword with the forms
// of all its entries merged, lines sorted by headword, a first line "1-й" with
// its ordinal forms. Writes the text raw-deflated and a header with the three
// values the loader checks, or, with --text, the plain text.
//
//   ResearchMorphologyExpander <aff> <dic> <out.deflate> <out.h>
//   ResearchMorphologyExpander --text <aff> <dic> <out.txt>

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <unicode/ustring.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct CharacterClass {
    QString characters;
    bool negated = false;
    bool any = false;

    bool matches(QChar c) const { return any || (characters.contains(c) != negated); }
};

struct Rule {
    QString strip;
    QString add;
    std::vector<CharacterClass> condition;

    // The condition is matched against the end of the word, before stripping.
    bool appliesTo(const QString& word) const
    {
        if (!word.endsWith(strip) || word.size() < qsizetype(condition.size()))
            return false;
        const qsizetype offset = word.size() - qsizetype(condition.size());
        for (std::size_t i = 0; i < condition.size(); ++i) {
            if (!condition[i].matches(word.at(offset + qsizetype(i))))
                return false;
        }
        return true;
    }
};

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "ResearchMorphologyExpander: %s\n", message.toUtf8().constData());
    std::exit(1);
}

std::vector<CharacterClass> parseCondition(const QString& text)
{
    std::vector<CharacterClass> out;
    if (text == u".")
        return out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        CharacterClass element;
        if (text.at(i) == u'[') {
            const qsizetype close = text.indexOf(u']', i);
            if (close < 0)
                fail("unclosed condition " + text);
            QString inside = text.mid(i + 1, close - i - 1);
            element.negated = inside.startsWith(u'^');
            element.characters = element.negated ? inside.mid(1) : inside;
            i = close;
        } else if (text.at(i) == u'.') {
            element.any = true;
        } else {
            element.characters = text.at(i);
        }
        out.push_back(element);
    }
    return out;
}

QString zeroIsEmpty(const QString& text)
{
    return text == u"0" ? QString() : text;
}

QHash<QChar, std::vector<Rule>> readAffixes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read " + path);
    QHash<QChar, std::vector<Rule>> rules;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList fields = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        const QString& keyword = fields.first();
        if (keyword == u"SET" && fields.value(1) != u"UTF-8")
            fail("the affix file is not UTF-8");
        if (keyword == u"PFX" || keyword == u"FLAG" || keyword.startsWith(u"COMPOUND") || keyword == u"NEEDAFFIX"
            || keyword == u"CIRCUMFIX")
            fail("unsupported affix keyword " + keyword);
        if (keyword != u"SFX" || fields.size() < 5)
            continue; // a rule group's header, TRY and the like
        if (fields.at(1).size() != 1 || fields.at(3).contains(u'/'))
            fail("unsupported suffix rule " + line);
        rules[fields.at(1).at(0)].push_back({zeroIsEmpty(fields.at(2)), zeroIsEmpty(fields.at(3)), parseCondition(fields.at(4))});
    }
    return rules;
}

QString lowerCased(const QString& text)
{
    std::vector<UChar> out(std::size_t(text.size()) * 3 + 4);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToLower(out.data(), int32_t(out.size()), reinterpret_cast<const UChar*>(text.utf16()),
                                        int32_t(text.size()), "", &status);
    if (U_FAILURE(status))
        fail("cannot lower-case " + text);
    return QString(reinterpret_cast<const QChar*>(out.data()), length);
}

struct Entry {
    QStringList forms;
    QSet<QString> seen;

    void add(const QString& form)
    {
        if (seen.contains(form))
            return;
        seen.insert(form);
        forms.append(form);
    }
};

QByteArray dictionaryText(const QString& affixPath, const QString& dictionaryPath)
{
    const QHash<QChar, std::vector<Rule>> rules = readAffixes(affixPath);
    QFile file(dictionaryPath);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read " + dictionaryPath);
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst(); // the entry count
    QHash<QString, Entry> entries;
    for (const QString& line : lines) {
        const qsizetype slash = line.indexOf(u'/');
        const QString word = line.left(slash).trimmed();
        const QString flags = slash < 0 ? QString() : line.mid(slash + 1).trimmed();
        Entry& entry = entries[lowerCased(word)];
        entry.add(lowerCased(word));
        for (const QChar flag : flags) {
            for (const Rule& rule : rules.value(flag)) {
                if (rule.appliesTo(word))
                    entry.add(lowerCased(word.left(word.size() - rule.strip.size()) + rule.add));
            }
        }
    }
    QStringList headwords = entries.keys();
    std::sort(headwords.begin(), headwords.end());
    QByteArray text = QStringLiteral("1-й\t1-й\t1-го\t1-му\t1-м\t1-я\t1-ю\t1-е\t1-х\t1-ми\t\n").toUtf8();
    for (const QString& headword : headwords)
        text += (headword + u'\t' + entries.value(headword).forms.join(u'\t') + QStringLiteral("\t\n")).toUtf8();
    return text;
}

QByteArray rawDeflate(const QByteArray& text)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        fail("cannot start compression");
    QByteArray out(qsizetype(deflateBound(&stream, uLong(text.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        fail("cannot compress");
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Rewritten only when it changes, so an unchanged dictionary rebuilds nothing.
void writeIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return;
    existing.close();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = [&] {
        QStringList out;
        for (int i = 1; i < argc; ++i)
            out.append(QString::fromLocal8Bit(argv[i]));
        return out;
    }();
    if (arguments.size() == 4 && arguments.first() == u"--text") {
        writeIfChanged(arguments.at(3), dictionaryText(arguments.at(1), arguments.at(2)));
        return 0;
    }
    if (arguments.size() != 4)
        fail("usage: <aff> <dic> <out.deflate> <out.h> | --text <aff> <dic> <out.txt>");
    const QByteArray text = dictionaryText(arguments.at(0), arguments.at(1));
    const QByteArray compressed = rawDeflate(text);
    writeIfChanged(arguments.at(2), compressed);
    const QByteArray digest = QCryptographicHash::hash(compressed, QCryptographicHash::Sha256).toHex();
    writeIfChanged(arguments.at(3),
                   "// Generated at build time from the shipped word-form resource; do not edit.\n"
                   "#pragma once\n\n#include <QtGlobal>\n\nnamespace qm::ResearchMorphologyResource {\n\n"
                   "inline constexpr qint64 compressedLength = " + QByteArray::number(compressed.size()) + ";\n"
                   "inline constexpr const char* digest = \"" + digest + "\";\n"
                   "inline constexpr qint64 textLength = " + QByteArray::number(text.size()) + ";\n\n"
                   "} // namespace qm::ResearchMorphologyResource\n");
    return 0;
}
