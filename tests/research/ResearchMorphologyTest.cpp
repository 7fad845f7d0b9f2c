// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "models/SHA256Digest.h"
#include "research/ResearchMorphology.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>

namespace qm {
namespace {

namespace Morphology = ResearchMorphology;
using Failure = Morphology::Failure;

QByteArray rawDeflate(const QByteArray& text)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(text.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A small dictionary in the shipped format, written deflated with its values.
struct TinyDictionary {
    QTemporaryDir folder;
    QString path = folder.filePath("tiny.deflate");
    Morphology::Expected expected;

    explicit TinyDictionary(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        const QByteArray compressed = rawDeflate(bytes);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(compressed);
        expected = {compressed.size(), SHA256Digest::hexString(SHA256Digest::of(compressed)), bytes.size()};
    }
};

const QString tinyText = QString::fromUtf8(
    "1-й\t1-й\t1-го\t\n"
    "дом\tдом\tдома\tдому\t\n"
    "ёж\tёж\tежа\tежу\t\n"
    "печь\tпечь\tпечи\tпеку\t\n"
    "пеку\tпеку\tпекла\t\n"
    "стекло\tстекло\tстекла\t\n"
    "стечь\tстечь\tстекла\t\n"
    "я\tя\tменя\tмне\t\n");

std::optional<Failure::Case> failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Failure& failure) {
        return failure.failureCase();
    }
    return std::nullopt;
}

TEST(ResearchMorphology, WordsExpandToTheirFormsInTheTermsLetterCase)
{
    TinyDictionary tiny(tinyText);
    const QString dictionary = Morphology::loadDictionaryFrom(tiny.path, tiny.expected);
    EXPECT_EQ(dictionary, tinyText);
    struct Case {
        QString term;
        bool caseSensitive;
        QStringList forms;
        std::optional<Failure::Case> failure = std::nullopt;
    };
    auto u8 = [](const char* text) { return QString::fromUtf8(text); };
    const std::vector<Case> cases = {
        {u8("дом"), false, {u8("дом"), u8("дома"), u8("дому")}},
        {u8("дому"), false, {u8("дом"), u8("дома"), u8("дому")}},
        {u8("Дом"), false, {u8("дом"), u8("дома"), u8("дому")}},
        {u8("Дом"), true, {u8("Дом"), u8("Дома"), u8("Дому")}},
        {u8("ДОМ"), true, {u8("ДОМ"), u8("ДОМА"), u8("ДОМУ")}},
        {u8("дОм"), true, {}, Failure::Case::mixedCase},
        {u8("дОм"), false, {u8("дом"), u8("дома"), u8("дому")}},
        {u8("Ёж"), true, {u8("Ёж"), u8("Ежа"), u8("Ежу")}},
        {u8("еж"), false, {}, Failure::Case::unknownTerm},
        {u8("Я"), true, {u8("Я"), u8("МЕНЯ"), u8("МНЕ")}},
        {u8("пеку"), false, {u8("пеку"), u8("пекла")}}, // a headword wins over its listing under another
        {u8("стекла"), false, {}, Failure::Case::ambiguousTerm},
        {u8("до"), false, {}, Failure::Case::unknownTerm}, // a prefix of a field is no match
        {u8("ома"), false, {}, Failure::Case::unknownTerm},
        {u8("ДОм"), false, {u8("дом"), u8("дома"), u8("дому")}},
        {u8("ДОм"), true, {}, Failure::Case::mixedCase},
        {u8("xдом"), false, {}, Failure::Case::unsupportedTerm},
        {QString(), false, {}, Failure::Case::unsupportedTerm},
        {"--", false, {}, Failure::Case::unsupportedTerm},
        {u8("-дом"), false, {}, Failure::Case::unsupportedTerm},
        {u8("дом дома"), false, {}, Failure::Case::unsupportedTerm},
        {u8("дом1"), false, {}, Failure::Case::unsupportedTerm},
        {u8("1-й"), false, {}, Failure::Case::unsupportedTerm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term.toStdString());
        try {
            EXPECT_EQ(Morphology::forms(c.term, c.caseSensitive, dictionary), c.forms);
            EXPECT_FALSE(c.failure);
        } catch (const Failure& failure) {
            ASSERT_TRUE(c.failure) << failure.message().toStdString();
            EXPECT_EQ(failure.failureCase(), *c.failure);
            EXPECT_EQ(failure.term(), c.term);
        }
    }
    try {
        Morphology::forms(u8("Стекла"), false, dictionary);
        ADD_FAILURE();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.candidates(), (QStringList{u8("стекло"), u8("стечь")}));
        EXPECT_EQ(failure.message(), u8("“Стекла” can be a form of several words: стекло, стечь. Specify the base word "
                                        "or the forms to combine."));
    }
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(Morphology::forms(u8("стекла"), false, dictionary, stop.get_token()), CancellationError);
}

TEST(ResearchMorphology, AResourceThatDiffersInAnyExpectedValueIsUnavailable)
{
    TinyDictionary tiny(tinyText);
    const auto load = [&](const Morphology::Expected& expected) {
        return failureOf([&] { Morphology::loadDictionaryFrom(tiny.path, expected); });
    };
    Morphology::Expected longer = tiny.expected;
    ++longer.compressedLength;
    Morphology::Expected shorter = tiny.expected;
    --shorter.compressedLength;
    Morphology::Expected otherDigest = tiny.expected;
    otherDigest.digest[0] = otherDigest.digest[0] == u'0' ? u'1' : u'0';
    Morphology::Expected otherText = tiny.expected;
    ++otherText.textLength;
    for (const auto& expected : {longer, shorter, otherDigest, otherText, Morphology::Expected{}})
        EXPECT_EQ(load(expected), Failure::Case::unavailableDictionary);
    EXPECT_EQ(load(tiny.expected), std::nullopt);

    TinyDictionary wrongStart(QString::fromUtf8("дом\tдом\t\n"));
    EXPECT_EQ(failureOf([&] { Morphology::loadDictionaryFrom(wrongStart.path, wrongStart.expected); }),
              Failure::Case::unavailableDictionary);
    TinyDictionary noForms(QString::fromUtf8("1-й\t1-й\t\nдом\t\n"));
    const QString withoutForms = Morphology::loadDictionaryFrom(noForms.path, noForms.expected);
    EXPECT_EQ(failureOf([&] { Morphology::forms(QString::fromUtf8("дом"), false, withoutForms); }),
              Failure::Case::unavailableDictionary);
    EXPECT_EQ(Failure(Failure::Case::unavailableDictionary).message(),
              "The offline word-form dictionary is unavailable. Your sources are kept; reinstall Quillmarsh or request "
              "exact spelling.");
}

TEST(ResearchMorphology, TheShippedResourceIsFoundAndExpandsRussianWords)
{
    const QString dictionary = Morphology::loadDictionary();
    EXPECT_TRUE(dictionary.startsWith(QString::fromUtf8("1-й\t")));
    const QStringList forms = Morphology::forms(QString::fromUtf8("дом"), false, dictionary);
    EXPECT_TRUE(forms.contains(QString::fromUtf8("дома")));
    EXPECT_TRUE(forms.contains(QString::fromUtf8("домами")));
}

TEST(ResearchMorphology, TheExpanderAgreesWithHunspellsUnmunch)
{
    QFile full(QStringLiteral(QM_HUNSPELL_RU_FOLDER "/ru_RU.dic"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(full.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(1);
    QStringList sample;
    for (qsizetype i = 0; i < lines.size() && sample.size() < 200; i += lines.size() / 200)
        sample.append(lines.at(i));
    ASSERT_EQ(sample.size(), 200);
    QTemporaryDir folder;
    const QString dic = folder.filePath("sample.dic");
    QFile sampleFile(dic);
    ASSERT_TRUE(sampleFile.open(QIODevice::WriteOnly));
    sampleFile.write((QString::number(sample.size()) + "\n" + sample.join(u'\n') + "\n").toUtf8());
    sampleFile.close();
    const QString aff = QStringLiteral(QM_HUNSPELL_RU_FOLDER "/ru_RU.aff");

    QProcess unmunch;
    unmunch.start(QStringLiteral("unmunch"), {dic, aff});
    ASSERT_TRUE(unmunch.waitForFinished(60000));
    QSet<QString> expected;
    for (const QString& word : QString::fromUtf8(unmunch.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        expected.insert(word.trimmed().toLower());

    const QString text = folder.filePath("sample.txt");
    ASSERT_EQ(QProcess::execute(QStringLiteral(QM_MORPHOLOGY_EXPANDER), {"--text", aff, dic, text}), 0);
    QFile expanded(text);
    ASSERT_TRUE(expanded.open(QIODevice::ReadOnly));
    QSet<QString> actual;
    QSet<QString> headwords;
    const QStringList entries = QString::fromUtf8(expanded.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& entry : entries.mid(1)) {
        const QStringList fields = entry.split(u'\t', Qt::SkipEmptyParts);
        headwords.insert(fields.first());
        for (const QString& form : fields.mid(1))
            actual.insert(form);
    }
    // unmunch reads the affix conditions byte by byte, so a class of Cyrillic
    // letters ("[ае]ться") never matches there: every form it makes must be
    // ours, and every form of ours must be a word that Hunspell accepts.
    EXPECT_TRUE(actual.contains(expected)) << (expected - actual).values().join(' ').toStdString();
    // The forms are lower-cased: a name or an abbreviation counts as accepted
    // in its initial-capital or upper-case spelling.
    QStringList spellings;
    for (const QString& form : actual)
        spellings << form << form.left(1).toUpper() + form.mid(1) << form.toUpper();
    QProcess hunspell;
    hunspell.start(QStringLiteral("hunspell"), {"-d", QStringLiteral(QM_HUNSPELL_RU_FOLDER "/ru_RU"), "-l", "-i", "utf-8"});
    ASSERT_TRUE(hunspell.waitForStarted(10000));
    hunspell.write((spellings.join(u'\n') + u'\n').toUtf8());
    hunspell.closeWriteChannel();
    ASSERT_TRUE(hunspell.waitForFinished(60000));
    const QStringList rejectedList = QString::fromUtf8(hunspell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QSet<QString> rejected(rejectedList.begin(), rejectedList.end());
    for (const QString& form : actual) {
        const bool accepted = !rejected.contains(form) || !rejected.contains(form.left(1).toUpper() + form.mid(1))
                              || !rejected.contains(form.toUpper());
        EXPECT_TRUE(accepted) << form.toStdString();
    }
    EXPECT_GT(actual.size(), expected.size()); // the classes do match here
    for (const QString& line : sample)
        EXPECT_TRUE(headwords.contains(line.section(u'/', 0, 0).toLower())) << line.toStdString();
}

} // namespace
} // namespace qm
