// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantResearchAnswerModel.h"
#include "assistant/view/AssistantResearchResultModel.h"
#include "assistant/view/AssistantViewModule.h"
#include "assistant/research/AssistantResearchRouting.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "research/ResearchCitationPresentation.h"
#include "research/ResearchCoding.h"

#include "support/EventLoop.h"

#include <QDir>
#include <QQuickItem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace qm::test {
namespace {

// A finished collection of 12 parts with `passages` saved passages.
ResearchDossier collection(int passages)
{
    ResearchDossier dossier;
    // Each call makes new ids, so a test that compares ids must keep the dossier it gave to the
    // model.
    dossier.id = QUuid::createUuid();
    dossier.topic = u"Where do the rivers of the valley flood, and what did the letters say about it?"_qs;
    dossier.totalChunks = 12;
    // The ids "0" to "11" match totalChunks, which makes the review complete and gives "12 of 12"
    // in the summary.
    for (int i = 0; i < 12; ++i)
        dossier.processedChunkIDs << QString::number(i);
    const QString quotes[] = {
        u"The river rose over the lower fields twice that spring, and the mill stood in water to its door."_qs,
        u"«Река вышла из берегов» — so the letter from the north began."_qs,
        u"Nobody remembered a flood like it since the bridge was built."_qs,
        u"A fourth passage."_qs,
        u"A fifth passage."_qs,
    };
    for (int i = 0; i < passages; ++i) {
        ResearchEvidence passage;
        passage.id = QUuid::createUuid();
        // The remainder keeps the index inside the five quotes for any number of passages; a sixth
        // would repeat the first.
        passage.quote = quotes[i % 5];
        // Passages 0, 2 and 4 are included and 1 and 3 are not. The result model's tests expect
        // all five to be counted and passage 1 to open, so the flag does not hide a passage there.
        passage.isIncluded = i % 2 == 0;
        dossier.evidence.push_back(passage);
    }
    return dossier;
}

QString marker(const QUuid& id)
{
    // The form in which an answer's text cites a passage; the answer model turns it into a
    // numbered link or a notice that the passage is unavailable.
    return u"[E:"_qs + researchcoding::uuidText(id) + u"]"_qs;
}

TEST(AssistantResearchResultModelTest, ShowsTheCollectionsNumbersTopicAndExamples)
{
    std::vector<std::optional<QUuid>> opened;
    const ResearchDossier five = collection(5);
    AssistantResearchResultModel model(five, [&](std::optional<QUuid> id) { opened.push_back(id); });
    EXPECT_FALSE(model.showsExamples()); // collapsed at first
    EXPECT_EQ(model.summary(), u"5 saved passages · 12 of 12 text parts reviewed"_qs);
    EXPECT_EQ(model.topic(), five.topic);
    EXPECT_TRUE(model.hasPassages());
    EXPECT_EQ(model.emptyText(), QString());
    // Five passages are saved but at most three are offered as examples, so row 2 is the last one.
    ASSERT_EQ(model.examples()->rowCount(), 3);
    EXPECT_EQ(model.examples()->data(model.examples()->index(2), AssistantResearchExamplesModel::QuoteRole),
              five.evidence[2].quote);
    model.openExample(1);
    model.openExample(7); // no such row: nothing opens
    // One entry after two calls shows that the row out of range did not reach the callback, not
    // even with an empty id.
    EXPECT_EQ(opened, (std::vector<std::optional<QUuid>>{five.evidence[1].id}));

    model.setShowsExamples(true);
    model.setDossier(collection(2));
    EXPECT_TRUE(model.showsExamples()); // the user's choice outlives a new dossier
    // The rows follow the new dossier: two passages give two rows, below the limit of three.
    EXPECT_EQ(model.examples()->rowCount(), 2);
}

TEST(AssistantResearchResultModelTest, SaysWhyThereIsNothingToShowAndReadsAFollowUpTopic)
{
    ResearchDossier empty = collection(0);
    // The callback is left empty, which is enough here because no example is opened.
    AssistantResearchResultModel model(empty, {});
    EXPECT_FALSE(model.hasPassages());
    EXPECT_EQ(model.emptyText(), u"No relevant passages were selected. This is a completed review, not a loading "
                                 "state. You can refine the topic and start another research task."_qs);
    // There are still no passages, but a recorded deletion changes the explanation: the review did
    // find some and the user removed them.
    empty.deletedEvidenceIDs = std::vector<QUuid>{QUuid::createUuid()};
    // A follow-up's stored topic is a whole prompt with the earlier question and answer packed in.
    // The card should show only the new question.
    empty.topic = *AssistantResearchRouting::followupPrompt(u"Floods?"_qs, u"Twice."_qs, std::nullopt,
                                                           u"And the bridge?"_qs, std::nullopt);
    model.setDossier(empty);
    EXPECT_EQ(model.emptyText(), u"All saved passages have been deleted. Source documents are kept."_qs);
    EXPECT_EQ(model.topic(), u"And the bridge?"_qs);
    // Starts like a follow-up but cannot be read as one, so the model falls back to the stored
    // text instead of showing nothing.
    empty.topic = AssistantResearchRouting::followupPrefix + u"{broken"_qs;
    model.setDossier(empty);
    EXPECT_EQ(model.topic(), empty.topic); // shown whole

    // The same model answers in the new language, so the summary is put together from the setting
    // at the time of the call and not kept from construction.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    EXPECT_EQ(model.summary(), u"Сохранено фрагментов: 0 · просмотрено частей текста: 12 из 12"_qs);
    // The setting is shared by the whole process, so it is put back for the tests that expect
    // English texts.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

TEST(AssistantResearchAnswerModelTest, OnlyItsOwnPassageLinksAreLinksAndOpen)
{
    const ResearchDossier dossier = collection(2);
    const QUuid first = dossier.evidence[0].id;
    // This id belongs to no passage of the dossier, so its marker must not become a link.
    const QUuid unknown = QUuid::createUuid();
    const QString text = u"See "_qs + marker(first) + u" and "_qs + marker(unknown) + u" and again "_qs + marker(first)
                         + u". <b>not bold</b> <a href=\"https://example.com\">x</a> https://example.com &amp; **bold**"_qs;
    std::vector<QUuid> opened;
    AssistantResearchAnswerModel model(text, dossier, [&](const QUuid& id) { opened.push_back(id); });
    const QString html = model.richText();
    const QString link = u"quillmarsh-research://passage/"_qs + researchcoding::uuidText(first);
    // Both links come from the two markers of the first passage. The unknown marker gives none,
    // and the anchor typed in the text is escaped, so it does not match this search.
    EXPECT_EQ(html.count(u"<a href="_qs), 2);
    EXPECT_TRUE(html.contains(u"<a href=\""_qs + link + u"\">[1]</a>"_qs)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"[Passage unavailable]"_qs));
    EXPECT_TRUE(html.contains(u"&lt;b&gt;not bold&lt;/b&gt;"_qs));
    EXPECT_TRUE(html.contains(u"&lt;a href=&quot;https://example.com&quot;&gt;x&lt;/a&gt;"_qs));
    // The answer is treated as plain text: an "&amp;" written in it has its ampersand escaped
    // again and is shown to the reader exactly as typed. Only the double asterisks become
    // formatting.
    EXPECT_TRUE(html.contains(u"&amp;amp;"_qs));
    EXPECT_TRUE(html.contains(u"<b>bold</b>"_qs));

    EXPECT_TRUE(model.openLink(link));
    // Each entry misses in its own way: a web link, a passage of the right form but unknown, a
    // known passage with a query added, a local file and an empty link. Opening needs an exact
    // match.
    const QString refused[] = {u"https://example.com"_qs,
                               u"quillmarsh-research://passage/"_qs + researchcoding::uuidText(unknown),
                               link + u"?x=1"_qs, u"file:///etc/passwd"_qs, QString()};
    for (const QString& other : refused)
        EXPECT_FALSE(model.openLink(other)) << other.toStdString();
    EXPECT_EQ(opened, std::vector<QUuid>{first});

    // Without its dossier, every marker is unavailable and nothing opens.
    model.setDossier(std::nullopt);
    EXPECT_EQ(model.richText().count(u"<a href="_qs), 0);
    // The same link opened a passage above, so what may open depends on the current dossier and
    // not on the form of the link.
    EXPECT_FALSE(model.openLink(link));
}

// The cards in each state, in both themes and the three interface languages,
// load without a QML warning. With QM_RENDER_DIR set, each is drawn there.
class AssistantResearchCardsViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // Set before the test body builds its model and view, so their first texts are already in the
    // language under test.
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    // The value lives in the process-wide defaults and would otherwise carry over into later
    // tests.
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }

    void finish(ViewHarness& harness, const QString& name)
    {
        harness.settle();

        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // State, theme and language are all part of the name, so no combination overwrites the
            // picture of another.
            harness.grab().save(QStringLiteral("%1/assistant-%2-%3-%4.png").arg(folder, name, theme(), language()));
        }
        // Checked last, so warnings raised while the card settles or is drawn count as well.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }

    // The card on the canvas of the chat, as wide as a message, in a window
    // tall enough for its longest state.
    QQuickItem* load(ViewHarness& harness, const char* type, const char* property, QObject* model, int height)
    {
        // Has to come before the source is loaded, since that source imports the assistant's QML
        // module.
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        // The canvas is 460 wide: the card's 420 and a margin of 20 on each side. The alias lets
        // the test reach the card from outside, and the card takes its model from a property of
        // the canvas, which is filled in as the source is loaded.
        const QByteArray source = "import QtQuick\nimport Quillmarsh.Ui\nimport Quillmarsh.Assistant\n"
                                  "Rectangle {\n"
                                  "    id: canvas\n"
                                  "    property alias card: card\n"
                                  "    width: 460\n"
                                  "    height: " + QByteArray::number(height) + "\n"
                                  "    color: QuillmarshPalette.canvas\n"
                                  "    "
                                  + QByteArray(type) + " { id: card; x: 20; y: 20; width: 420; "
                                  + QByteArray(property) + ": canvas.cardModel }\n"
                                  "    property QtObject cardModel\n"
                                  "}\n";
        QQuickItem* canvas = harness.loadSource(source, {{u"cardModel"_qs, QVariant::fromValue(model)}});

        // Null when the source did not load; the tests assert on it and print the warnings, which
        // tell why.
        return canvas ? canvas->property("card").value<QQuickItem*>() : nullptr;
    }
};

TEST_P(AssistantResearchCardsViewsTest, TheResultCardInEachState)
{
    const struct {
        const char* name;
        int passages;
        bool expanded;
        bool deleted;
    } states[] = {{"result-collapsed", 5, false, false},
                  {"result-expanded", 5, true, false},
                  {"result-none", 0, false, false},
                  {"result-deleted", 0, false, true}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        std::vector<std::optional<QUuid>> opened;
        ResearchDossier dossier = collection(state.passages);
        if (state.deleted)
            dossier.deletedEvidenceIDs = std::vector<QUuid>{QUuid::createUuid()};
        // Drawn as the chat shows it; an expanded card was opened before.
        AssistantResearchResultModel model(dossier, [&](std::optional<QUuid> id) { opened.push_back(id); },
                                           state.expanded);
        // Declared after the model and so destroyed before it, which keeps the model alive for as
        // long as the view is bound to it.
        ViewHarness harness;
        QQuickItem* card = load(harness, "AssistantResearchResultView", "resultModel", &model, 420);
        ASSERT_NE(card, nullptr) << harness.warnings().join(u'\n').toStdString();
        EXPECT_EQ(card->objectName(), u"assistant.research.result"_qs);
        auto* toggle = findNamed<QQuickItem>(card, u"examplesToggle"_qs);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isVisible(), state.passages > 0);
        EXPECT_EQ(findNamed<QQuickItem>(card, u"savedLine"_qs)->isVisible(), state.passages > 0);
        EXPECT_EQ(findNamed<QQuickItem>(card, u"emptyText"_qs)->isVisible(), state.passages == 0);
        // Examples are not merely hidden while the card is collapsed: no such item is found at all
        // until it is expanded.
        EXPECT_EQ(findNamed<QQuickItem>(card, u"example"_qs) != nullptr, state.expanded);
        // Comes before the clicks below, so the picture of the collapsed card is taken while it is
        // still collapsed.
        finish(harness, QString::fromLatin1(state.name));
        // Of the four states only "result-collapsed" gets here: it has five passages and is not
        // expanded.
        if (state.passages > 0 && !state.expanded) {
            // The user opens the examples and picks the first.
            QMetaObject::invokeMethod(toggle, "clicked");
            // Gives the view time to create the example items, which the next lookup needs.
            harness.settle();
            EXPECT_TRUE(model.showsExamples());
            auto* example = findNamed<QQuickItem>(card, u"example"_qs);
            ASSERT_NE(example, nullptr);
            QMetaObject::invokeMethod(example, "clicked");
            EXPECT_EQ(opened, (std::vector<std::optional<QUuid>>{dossier.evidence.front().id}));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
    }
}

TEST_P(AssistantResearchCardsViewsTest, TheAnswerCardHandlesEveryLinkItself)
{
    const ResearchDossier dossier = collection(3);
    // Has two known passages, one unknown marker, bold text and a web address inside a tag, so one
    // picture shows each way the text can be rendered.
    const QString text = u"The river flooded **twice** that spring "_qs + marker(dossier.evidence[0].id)
                         + u", and the letters agree "_qs + marker(dossier.evidence[1].id) + u" "_qs
                         + marker(QUuid::createUuid()) + u".\nSee <b>https://example.com</b> for more."_qs;
    std::vector<QUuid> opened;
    AssistantResearchAnswerModel model(text, dossier, [&](const QUuid& id) { opened.push_back(id); });
    ViewHarness harness;
    QQuickItem* card = load(harness, "AssistantResearchAnswerView", "answerModel", &model, 120);
    ASSERT_NE(card, nullptr) << harness.warnings().join(u'\n').toStdString();
    // Emits the signal the card would get from a click. The web link comes first and must leave
    // `opened` empty, so the single entry checked below can only be from the passage link.
    QMetaObject::invokeMethod(card, "linkActivated", Q_ARG(QString, u"https://example.com"_qs));
    QMetaObject::invokeMethod(card, "linkActivated",
                              Q_ARG(QString, ResearchCitationPresentation::passageLink(dossier.evidence[1].id).toString()));
    EXPECT_EQ(opened, std::vector<QUuid>{dossier.evidence[1].id});
    finish(harness, u"answer"_qs);
}

// Two themes and three languages give six combinations, and each of the two tests above runs once
// for each of them.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AssistantResearchCardsViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
