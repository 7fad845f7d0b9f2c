// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantViewModule.h"
#include "assistant/view/messages/AssistantMessageRowModel.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "llm/query/LLMQuery.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QQuickTextDocument>
#include <QTextDocument>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace qm::test {
namespace {

using Status = AssistantMessageStatus;
using Role = AssistantMessageRole;

// Loads message rows into a real QML scene and checks what a user would see: which named pieces
// are visible, what text they hold, and whether the engine warned. A test fills a row model from a
// message and the fixture's context, passes the model to the view as a property, lets the harness
// settle, then walks the item tree. Row models are created before the harness, so they are
// destroyed after the view that is bound to them. The last suite draws many states in one list for
// each language and theme and keeps a picture.
const QStringList imports{QStringLiteral("Quillmarsh.Assistant"), QStringLiteral("Quillmarsh.Ui")};

// The pieces of the content column by the names the row gives them.
const QStringList pieceNames{
    QStringLiteral("reasoningDisclosure"),        QStringLiteral("messageBody"),
    QStringLiteral("assistant.research.answer"),  QStringLiteral("assistant.research.result"),
    QStringLiteral("thinkingLine"),               QStringLiteral("assistant.research.progress"),
    QStringLiteral("citationChip"),               QStringLiteral("attachmentLine"),
    QStringLiteral("retryButton"),                QStringLiteral("messageActionBar"),
    QStringLiteral("openSavedResearchButton"),    QStringLiteral("messageActionsMenuButton"),
};

// Carries no evidence or chunk count; the row tests need only a dossier that can be found by ID.
ResearchDossier dossierWith(ResearchRunStatus status)
{
    ResearchDossier dossier;
    dossier.id = QUuid::createUuid();
    dossier.title = QStringLiteral("River notes");
    dossier.topic = QStringLiteral("rivers");
    dossier.status = status;
    return dossier;
}

// The ID is what a marker in the answer refers to: citation("c1") belongs to [QM-CIT:c1] and gets
// the source ID source-c1.
AssistantRAGCitation citation(const QString& id)
{
    AssistantRAGCitation cited;
    cited.id = id;
    cited.sourceID = QStringLiteral("source-") + id;
    cited.sourceName = QStringLiteral("notes.md");
    cited.excerpt = QStringLiteral("Rivers bend.");
    return cited;
}

// One line of the state table: a message, the exact set of pieces it shows, and optionally a text
// to look for among them.
struct RowCase {
    const char* name;
    AssistantMessage message;
    std::set<QString> shown;
    QString showsText; // a text the row must show, when set
    bool researchRuns = false; // the store publishes a research progress line
};

class AssistantMessageRowViewTest : public ::testing::Test {
protected:
    AssistantMessageRowContext context;
    // Fixed for the life of the fixture, so SetUp() can store an attachment under it and messages
    // can name it later.
    QUuid attachmentID = QUuid::createUuid();
    ResearchDossier collected = dossierWith(ResearchRunStatus::completed);
    // What the stores hold, which the context points at.
    std::map<QUuid, AssistantAttachmentContext> attachments;
    // Initialized from the member above, so the order of the two declarations matters.
    std::vector<ResearchDossier> dossiers{collected};

    void SetUp() override
    {
        AssistantAttachmentContext attached;
        attached.attachment.id = attachmentID;
        attached.attachment.displayName = QStringLiteral("notes.md");
        attachments[attachmentID] = attached;
        // The row reads the map through this pointer, so the fixture's map has to stay in place
        // while rows are being updated.
        context.attachments = &attachments;
        context.dossiers = dossiers;
        context.isReadyForInput = true;
    }
    void TearDown() override
    {
        // Needed because the parameterized tests below store their own language in the shared
        // defaults.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }

    static AssistantMessage message(Role role, Status status, const QString& text)
    {
        AssistantMessage made;
        made.role = role;
        made.status = status;
        made.text = text;
        return made;
    }

    // Prepares the engine before loading, since the row's module has to be set up when its QML is
    // created. Returns null when loading fails, so callers assert on the result before they look
    // inside it.
    QQuickItem* load(ViewHarness& harness, AssistantMessageRowModel& row)
    {
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        QQuickItem* view = harness.load(QStringLiteral("AssistantMessageRow"),
                                        {{QStringLiteral("row"), QVariant::fromValue(&row)},
                                         {QStringLiteral("index"), 0}},
                                        imports);
        if (view)
            view->setWidth(900);
        // Lets bindings and layout finish after the width is set; the callers read visibility and
        // text straight afterwards.
        harness.settle();
        return view;
    }

    // The pieces shown, each named once however often it appears.
    static std::set<QString> shownPieces(QQuickItem* root)
    {
        std::set<QString> shown;
        // A std::function rather than auto because the lambda calls itself by name.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            // Returning here skips the whole subtree, as the children of a hidden item are not
            // drawn either.
            if (!item->isVisible())
                return;
            // Items with other names are passed over, so a new piece of the row has to be added to
            // pieceNames before the table can notice it missing or unexpected.
            if (pieceNames.contains(item->objectName()))
                shown.insert(item->objectName());
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(root);
        return shown;
    }

    // A message of each kind the row draws, with the pieces it must show.
    std::vector<RowCase> rowCases() const
    {
        AssistantMessage user = message(Role::user, Status::complete, QStringLiteral("What bends?"));
        user.attachmentIDs = {attachmentID, QUuid::createUuid()}; // the second is gone: nothing drawn
        user.citations = std::vector{citation(QStringLiteral("c1"))};
        user.citationValidationVersion = LLMQuery::citationValidationVersion;
        // The question carries citations and a dossier on purpose: its expected set has no chip,
        // research card or saved-research button, because those belong to answers only.
        user.researchDossierID = collected.id;

        // With no text yet, the reasoning and the thinking line stand in for the body; the
        // streaming message after it shows the body and no thinking line.
        AssistantMessage thinking = message(Role::assistant, Status::generating, QString());
        thinking.reasoning = QStringLiteral("Let me look.");
        AssistantMessage streaming = message(Role::assistant, Status::generating, QStringLiteral("Rivers"));

        // For a research request the progress piece replaces the body, although the message has
        // text. The expected line comes without the trailing newline.
        AssistantMessage researching = message(Role::assistant, Status::generating, QStringLiteral("Reviewing 3 passages…\n"));
        researching.researchRequest = AssistantResearchRequest{};

        // Since the marker matches citation c1 and the version is current, the row draws it as
        // "Rivers bend [1]." and adds a chip.
        const QString checked = QStringLiteral("Rivers bend [QM-CIT:c1].");
        AssistantMessage complete = message(Role::assistant, Status::complete, checked);
        complete.reasoning = QStringLiteral("Thought.");
        complete.citations = std::vector{citation(QStringLiteral("c1"))};
        complete.citationValidationVersion = LLMQuery::citationValidationVersion;
        AssistantMessage unchecked = complete;
        unchecked.reasoning.reset();
        // A version other than the current one makes the citations unusable: the chip goes, and
        // the marker is removed together with the space before it, giving "Rivers bend."
        unchecked.citationValidationVersion = 2;

        AssistantMessage interrupted = message(Role::assistant, Status::interrupted, QStringLiteral("Half an"));
        AssistantMessage failed = message(Role::assistant, Status::failed, QStringLiteral("Partial"));
        failed.errorMessage = QStringLiteral("The local model stopped.");
        // Without an error message the expected set has no retryButton, which is the one
        // difference from the failed message above.
        AssistantMessage failedSilently = message(Role::assistant, Status::failed, QStringLiteral("Partial"));
        // Combines a failure with a dossier: the partial text is not drawn, yet the saved research
        // can still be opened.
        AssistantMessage failedResearch = message(Role::assistant, Status::failed, QStringLiteral("Counting…"));
        failedResearch.errorMessage = QStringLiteral("The research run failed.");
        failedResearch.researchDossierID = collected.id;

        AssistantMessage researchAnswer = message(Role::assistant, Status::complete, QStringLiteral("Rivers bend often."));
        researchAnswer.researchDossierID = collected.id;
        // The same answer with a collect request added, which swaps the answer card for the result
        // card and leaves the other pieces as they are.
        AssistantMessage collectedAnswer = researchAnswer;
        AssistantResearchRequest collect;
        collect.kind = AssistantResearchRequest::Kind::collect;
        collectedAnswer.researchRequest = collect;

        AssistantMessage tool = message(Role::tool, Status::complete, QStringLiteral("[create_note] error: disk full"));
        tool.toolID = QStringLiteral("create_note");
        // The outcome decides the wording: the body says the action could not be completed and
        // does not repeat the raw text after the tool's name.
        tool.toolOutcome = AssistantToolOutcome::failed;

        const QString menu = QStringLiteral("messageActionsMenuButton");
        const QString body = QStringLiteral("messageBody");
        const QString bar = QStringLiteral("messageActionBar");
        // Each entry gives name, message, pieces and text. An empty last string skips the text
        // check, and only the generating research entry sets the final flag.
        return {
            {"user", user, {body, QStringLiteral("attachmentLine"), menu}, QStringLiteral("notes.md")},
            {"generating, nothing yet", thinking,
             {QStringLiteral("reasoningDisclosure"), QStringLiteral("thinkingLine")}, QStringLiteral("Thinking locally…")},
            {"generating, text arriving", streaming, {body}, QStringLiteral("Rivers")},
            {"research generating", researching, {QStringLiteral("assistant.research.progress")},
             QStringLiteral("Reviewing 3 passages…"), true},
            {"complete", complete, {QStringLiteral("reasoningDisclosure"), body, QStringLiteral("citationChip"), bar, menu},
             QStringLiteral("Rivers bend [1].")},
            {"complete, unchecked citations", unchecked, {body, bar, menu}, QStringLiteral("Rivers bend.")},
            {"interrupted", interrupted, {body, QStringLiteral("retryButton"), bar, menu},
             QStringLiteral("Generation was interrupted. You can retry.")},
            {"failed", failed, {body, QStringLiteral("retryButton"), bar, menu}, {}},
            {"failed without a message", failedSilently, {body, bar, menu}, {}},
            {"failed research", failedResearch,
             {QStringLiteral("retryButton"), QStringLiteral("openSavedResearchButton"), menu}, {}},
            {"research answer", researchAnswer,
             {QStringLiteral("assistant.research.answer"), bar, QStringLiteral("openSavedResearchButton"), menu}, {}},
            {"collected research", collectedAnswer,
             {QStringLiteral("assistant.research.result"), bar, QStringLiteral("openSavedResearchButton"), menu}, {}},
            {"tool", tool, {body, bar, menu}, QStringLiteral("This action could not be completed.")},
        };
    }
};

// The row state table, drawn: each kind of message shows exactly its pieces.
TEST_F(AssistantMessageRowViewTest, EachStateShowsItsPiecesAndNoOthers)
{
    for (const RowCase& rowCase : rowCases()) {
        // The context is shared by all cases, so the progress line is cleared again for those
        // without a running research.
        context.researchProgress =
            rowCase.researchRuns ? std::optional(QStringLiteral("Reviewing 3 passages…")) : std::nullopt;
        AssistantMessageRowModel row(rowCase.message.id);
        row.update(rowCase.message, context);
        // A new harness for each case keeps its warnings apart, so a warning is reported under the
        // case that caused it.
        ViewHarness harness;
        QQuickItem* view = load(harness, row);
        ASSERT_NE(view, nullptr) << rowCase.name << harness.warnings().join('\n').toStdString();
        // Compares whole sets, so a piece too many fails just as a missing one does.
        EXPECT_EQ(shownPieces(view), rowCase.shown) << rowCase.name;
        if (!rowCase.showsText.isEmpty()) {
            // A match inside a longer text is enough, because an item may draw more than the
            // expected words.
            const QStringList texts = shownTexts(view);
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const QString& text) { return text.contains(rowCase.showsText); }))
                << rowCase.name << ": " << texts.join(" | ").toStdString();
        }
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()) << rowCase.name;
    }
}

// What the body shows of an answer is its text: markup the model wrote is
// not markup, and a tool record without its stored ending claims no success.
TEST_F(AssistantMessageRowViewTest, TheBodyShowsTagsAsTextAndClaimsNothingForAnOldToolRecord)
{
    // The second case shows that the model's Markdown is still applied: the asterisks around
    // Library vanish while the line break stays. The tool message has no outcome set, so only a
    // neutral heading is expected.
    const std::vector<std::pair<AssistantMessage, QString>> cases{
        {message(Role::assistant, Status::complete, QStringLiteral("<script>alert(1)</script> and <b>bold</b>")),
         QStringLiteral("<script>alert(1)</script> and <b>bold</b>")},
        {message(Role::assistant, Status::complete, QStringLiteral("**Library**\nsecond line")),
         QStringLiteral("Library\nsecond line")},
        {message(Role::tool, Status::complete, QStringLiteral("[create_note] Note saved.")),
         QStringLiteral("Assistant actions")},
    };
    for (const auto& [answer, expected] : cases) {
        AssistantMessageRowModel row(answer.id);
        row.update(answer, context);
        ViewHarness harness;
        QQuickItem* view = load(harness, row);
        ASSERT_NE(view, nullptr);
        auto* body = findNamed(view, QStringLiteral("messageBody"));
        ASSERT_NE(body, nullptr);
        // Reads the document behind the text item, not its text property, to get the characters as
        // displayed after formatting.
        auto* document = body->property("textDocument").value<QQuickTextDocument*>();
        ASSERT_NE(document, nullptr);
        // Either separator becomes a plain newline, so the comparison does not depend on how the
        // document splits its lines.
        const QString shown = document->textDocument()->toPlainText().replace(QChar::ParagraphSeparator, u'\n')
                                  .replace(QChar::LineSeparator, u'\n');
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(shown.contains(QStringLiteral("Completed locally.")));
    }
}

// Retry and Delete follow the store: off while an answer is written (with the
// help text saying why) or the chat is busy; the reasoning toggle says
// whether it is open and shows the reasoning only then.
TEST_F(AssistantMessageRowViewTest, RetryDeleteAndReasoningFollowTheChat)
{
    AssistantMessage interrupted = message(Role::assistant, Status::interrupted, QStringLiteral("Half"));
    interrupted.reasoning = QStringLiteral("Because.");
    AssistantMessageRowModel row(interrupted.id);
    row.update(interrupted, context);
    ViewHarness harness;
    QQuickItem* view = load(harness, row);
    ASSERT_NE(view, nullptr);
    // Both items are looked up once and read again after the second update, so that update has to
    // change them in place and not rebuild them.
    auto* retry = findNamed(view, QStringLiteral("retryButton"));
    auto* toggle = findNamed(view, QStringLiteral("reasoningDisclosure"));
    ASSERT_NE(retry, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(retry->isEnabled());
    EXPECT_EQ(row.retryHelp(), QStringLiteral("Send the previous request again"));
    EXPECT_THAT(shownTexts(toggle), ::testing::Contains(QStringLiteral("Collapsed")));
    // The text item exists even while collapsed; only its visibility tells whether the reasoning
    // is open.
    EXPECT_FALSE(findNamed(view, QStringLiteral("reasoningText"))->isVisible());

    // All three changes go into one update: generating turns Retry off and changes its help, being
    // busy blocks Delete, and the ID in the set opens the reasoning.
    context.isGenerating = true;
    context.isReadyForInput = false;
    context.expandedReasoning = {interrupted.id};
    row.update(interrupted, context);
    // The model's properties are current right after update(), but the items follow through
    // bindings, so the scene settles before they are read.
    harness.settle();
    EXPECT_FALSE(retry->isEnabled());
    EXPECT_EQ(row.retryHelp(), QStringLiteral("Stop the current generation before retrying"));
    EXPECT_FALSE(row.canDelete());
    EXPECT_TRUE(findNamed(view, QStringLiteral("reasoningText"))->isVisible());
    EXPECT_THAT(shownTexts(toggle), ::testing::Contains(QStringLiteral("Expanded")));
    EXPECT_THAT(shownTexts(view), ::testing::Contains(QStringLiteral("Because.")));
    EXPECT_EQ(row.deleteTitle(), QStringLiteral("Delete answer"));
}

// The newest answer tells where its Copy button and first citation chip
// are, so a script can click them; an older row tells nothing.
TEST_F(AssistantMessageRowViewTest, TheNewestAnswerTellsWhereItsCopyButtonAndFirstChipSit)
{
    AssistantMessage answer = message(Role::assistant, Status::complete, QStringLiteral("Rivers bend [QM-CIT:c1]."));
    answer.citations = std::vector{citation(QStringLiteral("c1"))};
    answer.citationValidationVersion = LLMQuery::citationValidationVersion;
    // Both models hold the same message and context, so isNewest in the QML is the difference that
    // decides which row reports.
    AssistantMessageRowModel newest(answer.id);
    newest.update(answer, context);
    AssistantMessageRowModel older(answer.id);
    older.update(answer, context);

    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    // Each callback appends to told by assigning a new array, because changing the array in place
    // would not notify the property. A report from the older row gets the prefix "older ", and one
    // with no width gets " (empty)", so either would fail the final comparison.
    QQuickItem* view = harness.loadSource(QByteArrayLiteral(R"qml(
import QtQuick
import Quillmarsh.Assistant
Column {
    id: root
    property var newest
    property var older
    property var told: []
    width: 900
    AssistantMessageRow {
        width: 900
        row: root.older
        index: 0
        notePlacement: (part, rect) => root.told = root.told.concat(["older " + part])
    }
    AssistantMessageRow {
        width: 900
        row: root.newest
        index: 1
        isNewest: true
        notePlacement: (part, rect) => root.told = root.told.concat([part + (rect.width > 0 ? "" : " (empty)")])
    }
})qml"),
                                          {{QStringLiteral("newest"), QVariant::fromValue(&newest)},
                                           {QStringLiteral("older"), QVariant::fromValue(&older)}});
    ASSERT_NE(view, nullptr) << harness.warnings().join('\n').toStdString();
    // The positions are reported once the items are laid out, so the event loop runs until two
    // reports are in.
    ASSERT_TRUE(QM_PUMP_UNTIL(view->property("told").toStringList().size() >= 2));
    // Expects exactly these two reports, in either order, as the order of layout is not part of
    // the rule.
    EXPECT_THAT(view->property("told").toStringList(),
                ::testing::UnorderedElementsAre(QStringLiteral("copy button"), QStringLiteral("citation chip")));
}

// A transcript with a row in every state, in both themes and the three
// languages: no warning, and a picture of each (scripts/render-qml
// --assistant-messages).
class AssistantMessageRowsViewsTest : public AssistantMessageRowViewTest,
                                      public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

// Runs once for each pair of language and theme. The rows share one scene, so their warnings are
// checked together at the end.
TEST_P(AssistantMessageRowsViewsTest, EveryStateLoadsWithoutAWarning)
{
    const auto [language, theme] = GetParam();
    // The language goes into the standard defaults before any row is updated, because the row
    // models word their texts from it; the theme goes into the harness's own defaults further
    // down.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));

    AssistantMessage user = message(Role::user, Status::complete, QStringLiteral("How often do rivers bend in my notes?"));
    user.attachmentIDs = {attachmentID};
    AssistantMessage thinking = message(Role::assistant, Status::generating, QString());
    AssistantMessage streaming = message(Role::assistant, Status::generating, QStringLiteral("Rivers bend **often**, and"));
    AssistantMessage researching = message(Role::assistant, Status::generating, QStringLiteral("Reviewing 3 passages…"));
    researching.researchRequest = AssistantResearchRequest{};
    // Mixes emphasis, a citation marker, HTML tags, inline code and a web address, so one row
    // exercises the different ways text is formatted.
    AssistantMessage complete = message(Role::assistant, Status::complete,
                                        QStringLiteral("Rivers bend in *every* note [QM-CIT:c1]. <b>Not bold</b> and "
                                                       "`code`, see https://example.org/rivers."));
    complete.reasoning = QStringLiteral("The notes mention bends three times.");
    complete.citations = std::vector{citation(QStringLiteral("c1"))};
    complete.citationValidationVersion = LLMQuery::citationValidationVersion;
    AssistantMessage interrupted = message(Role::assistant, Status::interrupted, QStringLiteral("Rivers bend because"));
    AssistantMessage failed = message(Role::assistant, Status::failed, QString());
    failed.errorMessage = QStringLiteral("The local model stopped.");
    AssistantMessage toolDone = message(Role::tool, Status::complete, QStringLiteral("[create_note] saved"));
    toolDone.toolID = QStringLiteral("create_note");
    toolDone.toolOutcome = AssistantToolOutcome::ok;
    AssistantMessage toolDenied = toolDone;
    // The copy would otherwise share its ID with the finished tool message, and both appear in the
    // same list.
    toolDenied.id = QUuid::createUuid();
    toolDenied.toolOutcome = AssistantToolOutcome::denied;
    AssistantMessage research = message(Role::assistant, Status::complete, QStringLiteral("Three notes mention bends."));
    research.researchDossierID = QUuid::createUuid(); // gone from the library: the link is off

    // The list owns the models while the view receives raw pointers. Holding them by unique_ptr
    // keeps those addresses valid as the vector grows, and declaring it before the harness keeps
    // them alive until the view is gone.
    std::vector<std::unique_ptr<AssistantMessageRowModel>> rows;
    QVariantList shown;
    // Opens the reasoning of the one complete answer that has some, so the picture includes an
    // expanded block.
    context.expandedReasoning = {complete.id};
    for (const AssistantMessage& each : {user, thinking, streaming, researching, complete, interrupted, failed, toolDone,
                                         toolDenied, research}) {
        // Set anew for each message just before its single update, so only the research row is
        // filled with a progress line.
        context.researchProgress = each.researchRequest ? std::optional(QStringLiteral("Reviewing 3 passages…"))
                                                        : std::nullopt;
        rows.push_back(std::make_unique<AssistantMessageRowModel>(each.id));
        rows.back()->update(each, context);
        shown.append(QVariant::fromValue(rows.back().get()));
    }

    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    // Stored before the QML is loaded, so the rows are created in the right theme from the start.
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(theme));
    // A ListView creates delegates only for the rows near its visible area, so the list is made
    // tall enough for the states to be drawn and their warnings to appear.
    QQuickItem* view = harness.loadSource(QByteArrayLiteral(R"(
import QtQuick
import Quillmarsh.Assistant
import Quillmarsh.Ui
ListView {
    property var rows
    width: 1000
    height: 2300
    spacing: 14
    model: rows
    delegate: AssistantMessageRow {
        required property var modelData
        row: modelData
    }
})"),
                                          {{QStringLiteral("rows"), shown}});
    ASSERT_NE(view, nullptr) << harness.warnings().join('\n').toStdString();
    // Matches the size of the list, so the picture takes in its full height.
    harness.window().resize(1000, 2300);
    // The rows do not paint the window behind them, so its colour is chosen to suit the theme. The
    // string_view is needed because comparing two char pointers with == would compare addresses.
    harness.window().setColor(std::string_view(theme) == "dark" ? QColor(0x10, 0x14, 0x1c) : QColor(0xf4, 0xf6, 0xf9));
    harness.settle();
    // Language and theme go into the name so the runs do not overwrite each other, for example
    // assistant-messages-en-dark.
    keepPicture(harness.grab(), QStringLiteral("assistant-messages-%1-%2").arg(QString::fromLatin1(language),
                                                                              QString::fromLatin1(theme)));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Three languages times two themes give six runs. The theme strings are also compared and stored
// by the test body, so they have to stay values it knows.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AssistantMessageRowsViewsTest,
                         ::testing::Combine(::testing::Values("en", "ru", "es"), ::testing::Values("dark", "light")));

} // namespace
} // namespace qm::test
