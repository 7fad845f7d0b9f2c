// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/SubtitleImport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace qm {
namespace {

using Kind = DocumentExtractor::Error::Kind;

// The error `parse` raises, or none.
std::optional<DocumentExtractor::Error> parseError(const QString& text, const QString& extension)
{
    try {
        SubtitleImport::parse(text, extension);
    } catch (const DocumentExtractor::Error& error) {
        return error;
    }
    return std::nullopt;
}

struct ParseCase {
    const char* name;
    const char* extension;
    const char16_t* text;
    const char16_t* srt;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class SubtitleImportParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SubtitleImportParseTest, GivesTheStatedSrt)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(SubtitleImport::parse(QString::fromUtf16(c.text), QString::fromLatin1(c.extension)),
              QString::fromUtf16(c.srt));
}

const ParseCase parseCases[] = {
    {"AssDefaultFieldsKeepCommasInTheText", "ass",
     u"[Events]\r\nDialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,Hello, world, again\r\n",
     u"1\n00:00:01,000 --> 00:00:03,500\nHello, world, again\n"},
    {"AssOverridesAndHardBreaks", "ssa",
     u"[Script Info]\nTitle: x\n[Events]\nFormat: Layer, Start, End, Style, Text\n"
     u"Dialogue: 0,0:00:02.00,0:00:04.00,Default,{\\i1}one{\\i0}\\Ntwo {keep}\\hthree\n",
     u"1\n00:00:02,000 --> 00:00:04,000\none\ntwo {keep} three\n"},
    {"AssSkipsStylesCommentsAndBackwardTimes", "ass",
     u"[V4+ Styles]\nDialogue: 0,0:00:01.00,0:00:02.00,S,,0,0,0,,in styles\n[events]\n"
     u"Comment: 0,0:00:01.00,0:00:02.00,S,,0,0,0,,comment\n"
     u"Dialogue: 0,0:00:05.00,0:00:04.00,S,,0,0,0,,backwards\n"
     u"Dialogue: 0,0:00:06.00,0:00:07.00,S,,0,0,0,,kept\n",
     u"1\n00:00:06,000 --> 00:00:07,000\nkept\n"},
    {"SbvTwoLines", "sbv", u"0:00:01.000,0:00:02.500\nfirst line\nsecond line\n\n0:00:03.000,0:00:04.000\nnext\n",
     u"1\n00:00:01,000 --> 00:00:02,500\nfirst line\nsecond line\n\n2\n00:00:03,000 --> 00:00:04,000\nnext\n"},
    {"SbvBlockAfterTwoBlankLinesIsSkipped", "sbv", u"0:00:01.000,0:00:02.000\na\n\n\n0:00:03.000,0:00:04.000\nb\n",
     u"1\n00:00:01,000 --> 00:00:02,000\na\n"},
    {"LrcTwoTagsOneLyric", "lrc", u"[ar:Someone]\n[offset:+500]\n[00:12.5][01:00.25]la la\n",
     u"1\n00:00:12,500 --> 00:01:00,250\nla la\n\n2\n00:01:00,250 --> 00:01:05,250\nla la\n"},
    {"LrcShortGapAndEmptyLyric", "lrc", u"[00:10]a\n[00:10.2]b\n[00:11]\n",
     u"1\n00:00:10,000 --> 00:00:10,500\na\n\n2\n00:00:10,200 --> 00:00:15,200\nb\n"},
    {"TtmlDurBrAndClockTimes", "ttml",
     u"<?xml version=\"1.0\"?><tt xmlns=\"http://www.w3.org/ns/ttml\"><body><div>"
     u"<p begin=\"1.5s\" dur=\"500ms\">one<br/>two</p>"
     u"<p begin=\"00:00:01,250\" end=\"3s\">clock</p>"
     u"<p begin=\"10f\" end=\"20f\">frames</p><p end=\"4s\">no begin</p>"
     u"</div></body></tt>",
     u"1\n00:00:01,500 --> 00:00:02,000\none\ntwo\n\n2\n00:00:01,250 --> 00:00:03,000\nclock\n"},
    {"TtmlNestedParagraphsAreBothCollected", "dfxp",
     u"<tt><body><p begin=\"1s\" end=\"5s\">outer <span>and</span> <p begin=\"2s\" end=\"3s\">inner</p></p></body></tt>",
     u"1\n00:00:01,000 --> 00:00:05,000\nouter and inner\n\n2\n00:00:02,000 --> 00:00:03,000\ninner\n"},
    {"SamiNbspBlockEndsTheCue", "smi",
     u"<SAMI><BODY><SYNC Start=1000><P Class=ENCC>word</P>\n<SYNC Start=3000><P Class=ENCC>&nbsp;</P></BODY></SAMI>",
     u"1\n00:00:01,000 --> 00:00:03,000\nword\n"},
    {"SamiBreaksEntitiesAndLastCue", "sami",
     u"<sync start=\"500\"><p>a<br>b &amp;lt; &LT;c&gt;</p><sync start='700'>x",
     u"1\n00:00:00,500 --> 00:00:01,000\na\nb &lt; <c>\n\n2\n00:00:00,700 --> 00:00:05,700\nx\n"},
    {"MicroDvdFrameRateAndBar", "sub", u"{1}{1}25\n{25}{50}two|words\n{60}{50}backwards\n",
     u"1\n00:00:01,000 --> 00:00:02,000\ntwo\nwords\n"},
    {"MicroDvdLastFrameRateCountsForEveryLine", "SUB", u"{25}{50}{y:i}a\n{1}{1}50\n{1}{1}25\n",
     u"1\n00:00:01,000 --> 00:00:02,000\na\n"},
    {"LoneCarriageReturnsAreLineEnds", "sbv", u"0:00:01.000,0:00:02.000\ra\rb\r\r0:01:15,0:01:16\rc",
     u"1\n00:00:01,000 --> 00:00:02,000\na\nb\n\n2\n00:01:15,000 --> 00:01:16,000\nc\n"},
    {"CleanUpCollapsesSpacesAndBreaks", "sbv", u"0:01,0:02\n\u00a0a \t b\u00a0\n\n",
     u"1\n00:00:01,000 --> 00:00:02,000\na b\n"},
};

INSTANTIATE_TEST_SUITE_P(Formats, SubtitleImportParseTest, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SubtitleImportTest, ErrorsNameTheirCause)
{
    const auto unsupported = parseError(QStringLiteral("x"), QStringLiteral("XYZ"));
    ASSERT_TRUE(unsupported);
    EXPECT_EQ(unsupported->kind(), Kind::unsupported);
    EXPECT_EQ(unsupported->detail(), QStringLiteral("XYZ"));
    EXPECT_EQ(unsupported->localizedDescription(), QStringLiteral("Unsupported file type: .XYZ"));

    const auto noRate = parseError(QStringLiteral("{25}{50}two|words\n"), QStringLiteral("sub"));
    ASSERT_TRUE(noRate);
    EXPECT_EQ(noRate->kind(), Kind::extractionFailed);
    EXPECT_EQ(noRate->detail(),
              QStringLiteral("MicroDVD .sub requires a {1}{1}<fps> header; use SRT/VTT when frame rate is unknown"));

    const auto noCues = parseError(QStringLiteral("<tt><p end=\"2s\">a</p></tt>"), QStringLiteral("TTML"));
    ASSERT_TRUE(noCues);
    EXPECT_EQ(noCues->kind(), Kind::extractionFailed);
    EXPECT_EQ(noCues->detail(), QStringLiteral("no timed text cues found in .ttml subtitle file"));
    EXPECT_EQ(noCues->localizedDescription(),
              QStringLiteral("Could not extract text — no timed text cues found in .ttml subtitle file"));

    const auto broken = parseError(QStringLiteral("<tt><p begin=\"1s\" end=\"2s\">a</tt>"), QStringLiteral("ttml"));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->kind(), Kind::extractionFailed);
    EXPECT_TRUE(broken->detail().startsWith(QStringLiteral("invalid TTML XML: ")));

    QString lone = QStringLiteral("<tt><p begin=\"1s\" end=\"2s\">a</p></tt>");
    lone.insert(20, QChar(0xD800));
    const auto notText = parseError(lone, QStringLiteral("ttml"));
    ASSERT_TRUE(notText);
    EXPECT_EQ(notText->kind(), Kind::readFailed);
    EXPECT_EQ(notText->detail(), QStringLiteral("TTML is not UTF-8 text"));
}

long maximumResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Entity expansion and nesting are bounded before they can cost anything:
// the document type declaration is refused and depth is capped.
TEST(SubtitleImportTest, HostileTtmlFailsWithoutGrowing)
{
    QString laughs = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE tt [\n<!ENTITY lol \"lol\">\n");
    for (int level = 1; level <= 9; ++level) {
        QString refs;
        for (int i = 0; i < 10; ++i)
            refs += QStringLiteral("&lol%1;").arg(level == 1 ? QString() : QString::number(level - 1));
        laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">\n").arg(level).arg(refs);
    }
    laughs += QStringLiteral("]>\n<tt><body><p begin=\"1s\" end=\"2s\">&lol9;</p></body></tt>");
    const QString external = QStringLiteral(
        "<!DOCTYPE tt [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><tt><p begin=\"1s\" end=\"2s\">&x;</p></tt>");
    const QString deep = QStringLiteral("<p begin=\"1s\" end=\"2s\">").repeated(10'000) + QStringLiteral("x")
                         + QStringLiteral("</p>").repeated(10'000);
    const QString undeclared = QStringLiteral("<tt><p begin=\"1s\" end=\"2s\">&lol9;</p></tt>");

    const long before = maximumResidentKilobytes();
    for (const QString& text : {laughs, external, deep, undeclared}) {
        const auto error = parseError(text, QStringLiteral("ttml"));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::extractionFailed) << error->detail().toStdString();
        EXPECT_FALSE(error->detail().contains(QStringLiteral("root:"))) << "an external entity was read";
    }
    EXPECT_LT(maximumResidentKilobytes() - before, 10 * 1024);

    // Exactly at the cap the document is still read.
    const QString atCap = QStringLiteral("<d>").repeated(SubtitleImport::maximumTtmlDepth - 1)
                          + QStringLiteral("<p begin=\"1s\" end=\"2s\">x</p>")
                          + QStringLiteral("</d>").repeated(SubtitleImport::maximumTtmlDepth - 1);
    EXPECT_EQ(SubtitleImport::parse(atCap, QStringLiteral("ttml")), QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nx\n"));
}

TEST(SubtitleImportTest, NestedTimedParagraphsStayInsideTheTextLimit)
{
    // Each paragraph takes the text of those inside it: 63 nested around a
    // 1.1 MB text would hold 69 million characters.
    const int depth = SubtitleImport::maximumTtmlDepth - 1;
    const QString text = QStringLiteral("<tt>") + QStringLiteral("<p begin=\"1s\" end=\"2s\">").repeated(depth)
                         + QStringLiteral("word ").repeated(220'000) + QStringLiteral("</p>").repeated(depth)
                         + QStringLiteral("</tt>");
    const auto error = parseError(text, QStringLiteral("ttml"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::tooLarge);
    EXPECT_EQ(error->detail(), QStringLiteral("TTML holds more text than the local safety limit of 67108864 characters"));

    // Paragraphs that end become cues in their order, nested ones after the one around them.
    EXPECT_EQ(SubtitleImport::parse(QStringLiteral("<tt><p begin=\"1s\" end=\"4s\">a<p begin=\"2s\" end=\"3s\">b</p></p>"
                                                   "<p begin=\"5s\" end=\"6s\">c</p></tt>"),
                                    QStringLiteral("ttml")),
              QStringLiteral("1\n00:00:01,000 --> 00:00:04,000\nab\n\n2\n00:00:02,000 --> 00:00:03,000\nb\n\n"
                             "3\n00:00:05,000 --> 00:00:06,000\nc\n"));
    // The reader takes the text a mebibyte at a time: cues and characters
    // across the pieces' edges come whole.
    const QString head = QStringLiteral("<tt><p begin=\"1s\" end=\"2s\">");
    const QString wide = head + QString((1 << 20) - 1 - head.size(), u'a') + QStringLiteral("\U0001F600</p>");
    QString many = wide;
    for (int cue = 0; cue < 100'000; ++cue)
        many += QStringLiteral("<p begin=\"3s\" end=\"4s\">word %1</p>").arg(cue);
    const std::vector<SubtitleImport::Cue> cues = SubtitleImport::parseTTML(many + QStringLiteral("</tt>"));
    ASSERT_EQ(cues.size(), 100'001u);
    EXPECT_TRUE(cues.front().text.endsWith(QStringLiteral("a\U0001F600")));
    EXPECT_EQ(cues.back().text, QStringLiteral("word 99999"));
    EXPECT_EQ(parseError(many, QStringLiteral("ttml"))->kind(), Kind::extractionFailed) << "an unfinished document";

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(SubtitleImport::parse(QStringLiteral("<tt/>"), QStringLiteral("ttml"), stop.get_token()),
                 CancellationError);
}

TEST(SubtitleImportTest, TimesReadAndWriteAsStated)
{
    struct Clock {
        const char* text;
        std::optional<double> seconds;
    };
    for (const Clock& c : std::initializer_list<Clock>{{"0:75", 75.0},
                                                       {" 01:02:03,5\t", 3723.5},
                                                       {"1:", std::nullopt},
                                                       {"5", std::nullopt},
                                                       {"1:2:3:4", std::nullopt},
                                                       {"1:2x", std::nullopt},
                                                       {"inf:1", std::nullopt},
                                                       {"0x1:1", std::nullopt}})
        EXPECT_EQ(SubtitleImport::parseClockTime(QString::fromLatin1(c.text)), c.seconds) << c.text;

    for (const Clock& c : std::initializer_list<Clock>{{"1.5s", 1.5},
                                                       {"500ms", 0.5},
                                                       {"2m", 120.0},
                                                       {" 1H ", 3600.0},
                                                       {"00:00:01.250", 1.25},
                                                       {"10f", std::nullopt},
                                                       {"100t", std::nullopt},
                                                       {"00:00:01:12", std::nullopt}})
        EXPECT_EQ(SubtitleImport::parseTTMLTime(QString::fromLatin1(c.text)), c.seconds) << c.text;

    EXPECT_EQ(SubtitleImport::srtTimestamp(3725.5), QStringLiteral("01:02:05,500"));
    EXPECT_EQ(SubtitleImport::srtTimestamp(3726), QStringLiteral("01:02:06,000"));
    EXPECT_EQ(SubtitleImport::srtTimestamp(-4), QStringLiteral("00:00:00,000"));
    EXPECT_EQ(SubtitleImport::srtTimestamp(360000.001), QStringLiteral("100:00:00,001"));
}

TEST(SubtitleImportTest, TimesTooLargeToWriteDropTheirCue)
{
    EXPECT_EQ(SubtitleImport::parse(QStringLiteral("0:1e300,0:1e301\na\n\n0:01,0:02\nb"), QStringLiteral("sbv")),
              QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nb\n"));
}

} // namespace
} // namespace qm
