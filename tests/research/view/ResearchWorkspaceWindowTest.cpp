// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's own window and its open panel.
#include "research/view/ResearchWorkspaceFixture.h"

#include "research/view/FileResearchOpenPanel.h"
#include "research/view/ResearchWorkspaceWindow.h"

#include "support/EventLoop.h"

#include <QPointer>
#include <QQuickWindow>

#include <gmock/gmock.h>

namespace qm::test {
namespace {

// Drives the research workspace's one shared window and, separately, the file panel that asks its
// questions. The window tests load the fixture's store, open the window through static functions,
// take the view model from the window's "viewModel" property, and end by closing the workspace and
// pumping events until window() is null, so no window is left for the next test. The panel tests
// need neither store nor window: they put a question, read what a dialog would show, and then play
// the dialog's part with accept, reject or unavailable to see what reaches the callback.
class ResearchWorkspaceWindowTest : public ResearchWorkspaceFixture {};

TEST_F(ResearchWorkspaceWindowTest, OpeningAgainRaisesTheSameWindowAndDoneClosesIt)
{
    const ResearchSource source = sourceNumbered(1, u"The river ran on past the mill."_qs);
    repository->saveSource(source);
    ResearchDossier dossier = researchDossier({source});
    // The evidence gives the second open below a passage id to name.
    dossier.evidence = {passage(source, 4, 9)};
    repository->saveDossier(dossier);
    load();

    ResearchWorkspaceWindow::open(*store);
    QQuickWindow* window = ResearchWorkspaceWindow::window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->minimumSize(), QSize(820, 600));
    EXPECT_EQ(window->size(), QSize(1040, 760));
    auto* viewModel = window->property("viewModel").value<ResearchWorkspaceViewModel*>();
    ASSERT_NE(viewModel, nullptr);
    pump();

    // The window must stay the same object, yet the new request still has to reach its view model,
    // which expands the card of the named passage.
    ResearchWorkspaceWindow::open(*store, {}, dossier.evidence.front().id);
    EXPECT_EQ(ResearchWorkspaceWindow::window(), window);
    pump();
    EXPECT_TRUE(viewModel->passageCards()->expandedPassages().contains(dossier.evidence.front().id));

    // A QPointer becomes null when its object is destroyed, so it can still be asked after the
    // close, when the raw viewModel pointer must not be used any more.
    QPointer<ResearchWorkspaceViewModel> closing(viewModel);
    viewModel->closeWorkspace();
    ASSERT_TRUE(QM_PUMP_UNTIL(ResearchWorkspaceWindow::window() == nullptr));
    // Its state goes with the window.
    ASSERT_TRUE(QM_PUMP_UNTIL(closing.isNull()));
}

// The workspace's questions go to the application's file dialog, which is
// handed the open panel; without one, a question is answered at once with
// nothing and the workspace says that no file chooser could be opened.
TEST_F(ResearchWorkspaceWindowTest, QuestionsGoToTheApplicationsFileDialogOrAreRefusedWithoutOne)
{
    load();
    std::vector<FileResearchOpenPanel*> asked;
    // The handler just records the panel and answers nothing, so the question stays open until the
    // test answers it through the recorded pointer.
    ResearchWorkspaceWindow::setFileDialog([&](FileResearchOpenPanel& panel) { asked.push_back(&panel); });
    ResearchWorkspaceWindow::open(*store);
    QQuickWindow* window = ResearchWorkspaceWindow::window();
    ASSERT_NE(window, nullptr);
    auto* viewModel = window->property("viewModel").value<ResearchWorkspaceViewModel*>();
    ASSERT_NE(viewModel, nullptr);
    pump();

    viewModel->sidebar()->chooseResearchArchive();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked.front()->saving());
    EXPECT_EQ(asked.front()->nameFilters(), QStringList{u"JSON (*.json)"_qs});
    asked.front()->reject();
    // A rejected dialog is the user's cancel, not a failure, so no error message may appear.
    EXPECT_EQ(store->errorMessage(), std::nullopt);

    ResearchWorkspaceWindow::setFileDialog(nullptr);
    viewModel->sidebar()->chooseResearchArchive();
    // Still one entry: the removed handler was not called again, and the question ended in the
    // error message instead.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(store->errorMessage(), std::optional<QString>(u"The file chooser could not be opened on this desktop."_qs));

    viewModel->closeWorkspace();
    ASSERT_TRUE(QM_PUMP_UNTIL(ResearchWorkspaceWindow::window() == nullptr));
}

// An export asks the same panel where it goes, proposing its name: a cancel
// answers with no path, a choice with the local file chosen.
TEST(FileResearchOpenPanelTest, AsksWhereAnExportGoesWithItsProposedName)
{
    FileResearchOpenPanel panel;
    int asked = 0;
    QObject::connect(&panel, &FileResearchOpenPanel::openRequested, [&] { ++asked; });
    std::vector<std::optional<QString>> saved;
    // One callback collects both answers in order, so saved[0] is the cancel and saved[1] the
    // chosen path.
    const auto remember = [&](std::optional<QString> path) { saved.push_back(std::move(path)); };

    panel.chooseSaveLocation(ResearchSavePanel::Format::markdown, u"Notes- 2024-25.md"_qs, remember);
    // The request is signalled during the call itself; no event loop runs in this test.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(panel.saving());
    EXPECT_FALSE(panel.multiple());
    EXPECT_EQ(panel.title(), u"Export research"_qs);
    EXPECT_EQ(panel.nameFilters(), QStringList{u"Markdown (*.md)"_qs});
    EXPECT_EQ(panel.suggestedName(), u"Notes- 2024-25.md"_qs);
    EXPECT_TRUE(saved.empty()); // waiting for the user
    panel.reject();

    // The same panel takes a new question once the first is answered, and its filter follows the
    // new format.
    panel.chooseSaveLocation(ResearchSavePanel::Format::json, u"Research.json"_qs, remember);
    EXPECT_EQ(panel.nameFilters(), QStringList{u"JSON (*.json)"_qs});
    panel.accept({QUrl::fromLocalFile(u"/tmp/out/Research.json"_qs)});
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], std::nullopt);
    EXPECT_EQ(saved[1], std::optional<QString>(u"/tmp/out/Research.json"_qs));

    // An open question proposes no name.
    panel.choose(ResearchOpenPanel::Purpose::documents, [](QStringList) {});
    // The name left from the export before, "Research.json", must not carry over into this
    // question.
    EXPECT_EQ(panel.suggestedName(), QString());
}

TEST(FileResearchOpenPanelTest, AsksForDocumentsOrOneArchiveAndReportsADialogThatCannotLoad)
{
    FileResearchOpenPanel panel;
    bool unavailable = false;
    panel.setUnavailableHandler([&] { unavailable = true; });
    QStringList answered{u"untouched"_qs};

    panel.choose(ResearchOpenPanel::Purpose::documents, [&](QStringList paths) { answered = paths; });
    EXPECT_TRUE(panel.multiple());
    EXPECT_EQ(panel.title(), u"Import books or documents"_qs);
    // The size is asserted first because front() on an empty list is undefined. The first of the
    // two filters has to cover all the patterns below.
    ASSERT_EQ(panel.nameFilters().size(), 2);
    for (const char* pattern : {"*.epub", "*.pdf", "*.txt", "*.png", "*.tiff"})
        EXPECT_THAT(panel.nameFilters().front().toStdString(), ::testing::HasSubstr(pattern));
    // A remote URL has no local path and is left out, so two chosen URLs give one answer.
    panel.accept({QUrl(u"https://example.com/a.pdf"_qs), QUrl::fromLocalFile(u"/tmp/b.txt"_qs)});
    EXPECT_EQ(answered, QStringList{u"/tmp/b.txt"_qs});

    panel.choose(ResearchOpenPanel::Purpose::archive, [&](QStringList paths) { answered = paths; });
    EXPECT_FALSE(panel.multiple());
    EXPECT_EQ(panel.nameFilters(), QStringList{u"JSON (*.json)"_qs});
    panel.unavailable();
    // The list still held "/tmp/b.txt" from the question before, so finding it empty shows that
    // the callback ran with no paths and was not simply dropped.
    EXPECT_TRUE(answered.isEmpty());
    EXPECT_TRUE(unavailable);
}

} // namespace
} // namespace qm::test
