// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserDefaults.h"
#include "research/ResearchCitationPresentation.h"
#include "research/ResearchEvidenceGrouping.h"
#include "research/ResearchFixtures.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

namespace Citations = ResearchCitationPresentation;
namespace Grouping = ResearchEvidenceGrouping;

QUuid idOf(int n)
{
    return QUuid::fromString(QString("AAAAAAAA-0000-4000-8000-%1").arg(n, 12, 10, QChar('0')));
}

QString markerOf(int n)
{
    return "[E:" + idOf(n).toString(QUuid::WithoutBraces).toUpper() + "]";
}

ResearchEvidence passageAt(int n, qint64 start, qint64 end, const QUuid& source = idOf(900))
{
    ResearchEvidence e;
    e.id = idOf(n);
    e.sourceID = source;
    e.quote = "quote " + QString::number(n);
    e.startUTF16Offset = start;
    e.endUTF16Offset = end;
    return e;
}

// Sets the interface language for one test and puts it back afterwards.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(const QString& code) { UserDefaults::standard().setValue("ui.language", code); }
    ~InterfaceLanguage() { UserDefaults::standard().remove("ui.language"); }
};

TEST(ResearchCitations, MarkersBecomeNumbersInOrderOfFirstAppearance)
{
    const QSet<QUuid> allowed{idOf(1), idOf(2), idOf(3)};
    const auto numbered = Citations::numberedText(
        "a " + markerOf(1) + markerOf(2) + markerOf(1) + markerOf(3) + " [e:" + idOf(1).toString(QUuid::WithoutBraces) + "]", allowed);
    EXPECT_EQ(numbered.text, "a [1][2][1][3] [e:" + idOf(1).toString(QUuid::WithoutBraces) + "]");
    EXPECT_EQ(numbered.references, (std::vector<Citations::Reference>{{1, idOf(1)}, {2, idOf(2)}, {3, idOf(3)}}));

    const QString misplaced = "[E:AAAAAAAA0-000-4000-8000-000000000001]";
    const QString withUnknown = markerOf(1) + markerOf(7) + markerOf(2) + misplaced;
    struct Language {
        QString code;
        QString label;
    };
    for (const Language& language : {Language{"en", "[Passage unavailable]"}, Language{"ru", "[Фрагмент недоступен]"},
                                     Language{"es", "[Fragmento no disponible]"}}) {
        InterfaceLanguage scope(language.code);
        EXPECT_EQ(Citations::numberedText(withUnknown, allowed).text, "[1]" + language.label + "[2]" + language.label);
    }
}

TEST(ResearchCitations, TheStyledAnswerLinksNumbersAndBoldsOnlyBetweenMarkers)
{
    const QSet<QUuid> allowed{idOf(1), idOf(2)};
    const auto runs = Citations::attributedText(
        "**Big** <img src=x> " + markerOf(2) + " \\**no** " + markerOf(9) + " **a\nb**" + markerOf(1), allowed);
    using Run = Citations::StyledRun;
    const std::vector<Run> expected = {
        {"Big", std::nullopt, true},
        {" <img src=x> ", std::nullopt, false},
        {"[1]", Citations::passageLink(idOf(2)), false},
        {" \\**no** ", std::nullopt, false},
        {"[Passage unavailable]", std::nullopt, false},
        {" **a\nb**", std::nullopt, false},
        {"[2]", Citations::passageLink(idOf(1)), false},
    };
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(Citations::passageLink(idOf(1)).toString(), "quillmarsh-research://passage/AAAAAAAA-0000-4000-8000-000000000001");
}

TEST(ResearchCitations, OnlyOurOwnPassageLinksToAllowedPassagesResolve)
{
    const QSet<QUuid> allowed{idOf(1)};
    const QString upper = idOf(1).toString(QUuid::WithoutBraces).toUpper();
    const std::vector<std::pair<QString, std::optional<QUuid>>> cases = {
        {"quillmarsh-research://passage/" + upper, idOf(1)},
        {"quillmarsh-research://passage/" + upper.toLower(), idOf(1)},
        {"quillmarsh-research://passage/" + upper + "?x=1", std::nullopt},
        {"quillmarsh-research://passage/" + upper + "#top", std::nullopt},
        {"https://passage/" + upper, std::nullopt},
        {"quillmarsh-research://source/" + upper, std::nullopt},
        {"Quillmarsh-Research://passage/" + upper, std::nullopt},
        {"quillmarsh-research://passage/" + idOf(2).toString(QUuid::WithoutBraces), std::nullopt},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(Citations::evidenceID(link, allowed), expected) << link.toStdString();
}

TEST(ResearchCitations, PresentingAnAnswerAppendsItsReferenceLines)
{
    ResearchSource titled = test::researchSource(QString(100, u'x'));
    titled.bibliography.title = "The Book";
    titled.sections = {{"Ch 1", 0, 20, {}, {}}, {"Ch 2", 20, 40, {}, {}}, {"Later", 50, 60, {}, {}}};
    ResearchSource untitled = test::researchSource("y", "22222222-2222-4333-8444-555555555555");
    untitled.displayName = "y.txt";
    ResearchDossier dossier = test::researchDossier({titled, untitled});
    dossier.evidence = {passageAt(1, 10, 30, titled.id), passageAt(2, 0, 1, untitled.id), passageAt(3, 0, 1, idOf(800))};
    dossier.evidence[1].isIncluded = false;
    const QString text = "A " + markerOf(1) + " B " + markerOf(2) + " C " + markerOf(3);
    const std::vector<ResearchSource> sources{titled, untitled};
    EXPECT_EQ(Citations::present(text, dossier, sources, true, false),
              "A [1] B [2] C [3]\n\n[1] The Book \u00B7 Ch 1 \u00B7 Ch 2\nquote 1\n\n[2] y.txt\nquote 2\n\n[3] Source\nquote 3");
    EXPECT_EQ(Citations::present(text, dossier, sources, false, true), "A \\[1\\] B \\[2\\] C \\[3\\]");
    EXPECT_EQ(Citations::present("plain", dossier, sources, true, false), "plain");
    EXPECT_EQ(Citations::present(markerOf(1), std::nullopt, sources, true, false), "[Passage unavailable]");
    EXPECT_EQ(Citations::markdownEscaped(QStringLiteral("a·b\n[1] é")), QStringLiteral("a·b\n\\[1\\] é"));
}

TEST(ResearchGrouping, TouchingOrOverlappingPassagesOfOneSourceShareAGroup)
{
    const QUuid a = idOf(901);
    const QUuid b = idOf(902);
    struct Case {
        const char* name;
        std::vector<ResearchEvidence> passages;
        std::vector<std::tuple<QUuid, qint64, qint64, std::vector<int>>> groups;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"touching", {passageAt(1, 0, 10, a), passageAt(2, 10, 20, a)}, {{a, 0, 20, {1, 2}}}},
        {"a gap of one unit", {passageAt(1, 0, 10, a), passageAt(2, 11, 20, a)}, {{a, 0, 10, {1}}, {a, 11, 20, {2}}}},
        {"a nested passage keeps the end", {passageAt(1, 0, 30, a), passageAt(2, 5, 10, a), passageAt(3, 25, 40, a)}, {{a, 0, 40, {1, 2, 3}}}},
        {"sorted by start", {passageAt(1, 5, 10, a), passageAt(2, 0, 3, a)}, {{a, 0, 3, {2}}, {a, 5, 10, {1}}}},
        {"equal ranges by identifier", {passageAt(2, 0, 5, a), passageAt(1, 0, 5, a)}, {{a, 0, 5, {1, 2}}}},
        {"sources in order of appearance", {passageAt(1, 50, 60, b), passageAt(2, 0, 5, a)}, {{b, 50, 60, {1}}, {a, 0, 5, {2}}}},
        {"copies stay", {passageAt(1, 0, 5, a), passageAt(1, 0, 5, a)}, {{a, 0, 5, {1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto groups = Grouping::groups(c.passages);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const auto& [source, start, end, members] = c.groups[i];
            EXPECT_EQ(groups[i].sourceID, source);
            EXPECT_EQ(groups[i].startUTF16Offset, start);
            EXPECT_EQ(groups[i].endUTF16Offset, end);
            ASSERT_EQ(groups[i].evidence.size(), members.size());
            for (std::size_t j = 0; j < members.size(); ++j)
                EXPECT_EQ(groups[i].evidence[j].id, idOf(members[j]));
            EXPECT_EQ(groups[i].id(), idOf(members.front()));
        }
    }
}

TEST(ResearchGrouping, PagesClampAndSectionsOfARangeAreAllNamed)
{
    using R = Grouping::IndexRange;
    EXPECT_EQ(Grouping::pageRange(0, 3, 30), (R{0, 0}));
    EXPECT_EQ(Grouping::pageRange(61, 5, 30), (R{60, 61}));
    EXPECT_EQ(Grouping::pageRange(61, -1, 30), (R{0, 30}));
    EXPECT_EQ(Grouping::pageRange(60, 2, 30), (R{30, 60}));
    EXPECT_EQ(Grouping::pageRange(5, 3, 0), (R{3, 4}));
    // 65 groups at 30 a page: page 2 is the third and last; 47 passages at 20 a page: the same.
    EXPECT_EQ(Grouping::pageRange(65, 2, 30), (R{60, 65}));
    EXPECT_EQ(Grouping::pageRange(47, 2, 20), (R{40, 47}));

    ResearchSource source = test::researchSource(QString(200, u'x'));
    source.sections = {{"first", 0, 100, {}, {}}, {"second", 100, 200, {}, {}}};
    auto titles = [&](qint64 location, qint64 length) {
        QStringList out;
        for (const auto& s : Grouping::overlappingSections(source, location, length))
            out.append(s.title);
        return out;
    };
    EXPECT_EQ(titles(90, 20), (QStringList{"first", "second"}));
    EXPECT_EQ(titles(100, 0), (QStringList{"second"}));
    EXPECT_EQ(titles(200, 0), QStringList());
    EXPECT_EQ(titles(150, 51), QStringList());
    EXPECT_EQ(titles(-1, 5), QStringList());
    EXPECT_EQ(titles(std::numeric_limits<qint64>::max(), 0), QStringList());
}

} // namespace
} // namespace qm
