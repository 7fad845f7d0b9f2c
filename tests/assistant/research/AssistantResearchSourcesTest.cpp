// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/ResearchRunFixture.h"

#include "research/ResearchFailure.h"

#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"

namespace qm::test {
namespace {

constexpr auto missing = "An attached research source is missing or unreadable. Attach it again.";
constexpr auto unverified = "An attached research source could not be verified. Attach it again.";

// Collections over completed dossiers, so that the answer shows which sources
// the run read: the fake store's import adds a source for each attachment.
class AssistantResearchSourcesTest : public ResearchRunFixture {
protected:
    void SetUp() override
    {
        a = addSource(u"A"_qs, u"Alpha text."_qs);
        b = addSource(u"B"_qs, u"Beta text."_qs);
        // Every new dossier is complete at once, and records its sources.
        store.jobEffect = [](FakeResearchStore& s) {
            for (ResearchDossier& dossier : s.dossierList)
                dossier.status = ResearchRunStatus::completed;
        };
    }

    static AssistantAttachmentContext attachment(const QString& name, const QString& text,
                                                 std::optional<QUuid> linked = std::nullopt,
                                                 AssistantAttachmentStatus status = AssistantAttachmentStatus::ready)
    {
        AssistantAttachmentContext context;
        context.attachment.displayName = name;
        context.attachment.status = status;
        context.attachment.researchSourceID = linked;
        context.extractedText = text;
        return context;
    }

    // The sources of the dossier a collection over `made` ran in.
    std::vector<QUuid> sourcesRead(const Request& made, std::vector<AssistantAttachmentContext> attachments = {})
    {
        const Outcome outcome = runToEnd(made, std::move(attachments));
        EXPECT_EQ(failureOf(outcome), QString());
        if (!outcome.value)
            return {};
        return store.find(outcome.value->dossierID)->sourceIDs;
    }

    ResearchSource a;
    ResearchSource b;
};

TEST_F(AssistantResearchSourcesTest, SourcesComeInRequestOrderThenAttachmentOrderEachOnce)
{
    const AssistantAttachmentContext linkedToB = attachment(u"b.pdf"_qs, b.text, b.id);
    Request made = request(Kind::collect, u"Letters"_qs, {a.id, b.id, a.id});
    EXPECT_EQ(sourcesRead(made), (std::vector<QUuid>{a.id, b.id}));

    made = request(Kind::collect, u"Letters"_qs, {a.id});
    made.attachmentIDs = {linkedToB.attachment.id};
    EXPECT_EQ(sourcesRead(made, {linkedToB, linkedToB}), (std::vector<QUuid>{a.id, b.id}));
    EXPECT_EQ(store.adoptions.back(), (std::vector<QUuid>{a.id, b.id}));
    EXPECT_TRUE(store.imports.empty()); // a linked attachment is not imported again

    // Two unlinked attachments of the same text and name are one source; another name is another.
    const AssistantAttachmentContext first = attachment(u"notes.txt"_qs, u"Gamma."_qs);
    const AssistantAttachmentContext same = attachment(u"notes.txt"_qs, u"Gamma."_qs);
    const AssistantAttachmentContext renamed = attachment(u"copy.txt"_qs, u"Gamma."_qs);
    made = request(Kind::collect, u"Gamma"_qs);
    made.attachmentIDs = {first.attachment.id, same.attachment.id, renamed.attachment.id};
    const std::vector<QUuid> read = sourcesRead(made, {first, same, renamed});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(store.imports.back().size(), 3u);
}

TEST_F(AssistantResearchSourcesTest, AContinuedDossierLendsItsSourcesOnlyToAnEmptyRequest)
{
    const QUuid saved = addDossier(u"Letters"_qs, {b.id, a.id}, ResearchRunStatus::completed).id;
    Request made = request(Kind::collect, u"Letters"_qs);
    made.dossierID = saved;
    EXPECT_EQ(sourcesRead(made), (std::vector<QUuid>{b.id, a.id}));

    made.dossierID.reset();
    EXPECT_EQ(failureOf(runToEnd(made)), u"Enter a topic and select at least one readable source."_qs);

    // Naming an attachment replaces the dossier's sources.
    const AssistantAttachmentContext extra = attachment(u"c.txt"_qs, u"Delta."_qs);
    made = request(Kind::collect, u"Delta"_qs);
    made.dossierID = saved;
    made.attachmentIDs = {extra.attachment.id};
    EXPECT_EQ(failureOf(runToEnd(made, {extra})),
              u"This request does not match its saved research. Start a new research task."_qs);
    ASSERT_EQ(store.sourceList.size(), 3u);
    EXPECT_EQ(store.sourceList.back().displayName, u"c.txt"_qs);
}

TEST_F(AssistantResearchSourcesTest, AttachmentsMustBeThereReadyAndMatchTheirSources)
{
    const AssistantAttachmentContext preparing =
        attachment(u"p.txt"_qs, u"Text."_qs, std::nullopt, AssistantAttachmentStatus::preparing);
    Request made = request(Kind::collect, u"Letters"_qs, {a.id});
    made.attachmentIDs = {preparing.attachment.id};
    EXPECT_EQ(failureOf(runToEnd(made, {preparing})), missing);
    made.attachmentIDs = {QUuid::createUuid()};
    EXPECT_EQ(failureOf(runToEnd(made, {preparing})), missing);
    EXPECT_TRUE(store.adoptions.empty()); // refused before anything was brought in
    EXPECT_TRUE(store.imports.empty());

    // A linked attachment whose text is no longer its source's.
    const AssistantAttachmentContext changed = attachment(u"b.pdf"_qs, u"Beta text, edited."_qs, b.id);
    made.attachmentIDs = {changed.attachment.id};
    EXPECT_EQ(failureOf(runToEnd(made, {changed})), unverified);

    // An import that reports its own failure; one that imports nothing.
    const AssistantAttachmentContext blank = attachment(u"blank.png"_qs, u"(no text recognized in the image)"_qs);
    made.attachmentIDs = {blank.attachment.id};
    store.importFailure = CausedFailure{u"No readable research text was found."_qs, std::nullopt};
    EXPECT_EQ(failureOf(runToEnd(made, {blank})), u"No readable research text was found."_qs);
    EXPECT_EQ(failureCauseOf(runToEnd(made, {blank})), std::nullopt);
    // An import's failure goes on with its cause, whatever its words.
    for (const FailureCauseCase& cause : failureCauseCases()) {
        store.importFailure = CausedFailure{u"Der Import ist fehlgeschlagen."_qs, cause.cause};
        EXPECT_EQ(failureCauseOf(runToEnd(made, {blank})), cause.cause) << cause.name;
    }
    store.importFailure.reset();
    store.importAdds = false;
    EXPECT_EQ(failureOf(runToEnd(made, {blank})), unverified);
}

TEST_F(AssistantResearchSourcesTest, AnEarlierStoreMessageDoesNotFailAnImportThatDidNothingWrong)
{
    // Left over from an unrelated failure in the workspace.
    store.error = u"Notes could not be saved. Your edits are kept here; try again before closing."_qs;
    const AssistantAttachmentContext first = attachment(u"x.txt"_qs, u"Epsilon."_qs);
    Request made = request(Kind::collect, u"Epsilon"_qs);
    made.attachmentIDs = {first.attachment.id};
    EXPECT_EQ(sourcesRead(made, {first}).size(), 1u);
    // Refused and imported nothing, but the source is there from before.
    store.importAdds = false;
    EXPECT_EQ(sourcesRead(made, {first}).size(), 1u);
}

} // namespace
} // namespace qm::test
