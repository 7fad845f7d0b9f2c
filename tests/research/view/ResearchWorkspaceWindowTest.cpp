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

class ResearchWorkspaceWindowTest : public ResearchWorkspaceFixture {};

TEST_F(ResearchWorkspaceWindowTest, OpeningAgainRaisesTheSameWindowAndDoneClosesIt)
{
    const ResearchSource source = sourceNumbered(1, u"The river ran on past the mill."_qs);
    repository->saveSource(source);
    ResearchDossier dossier = researchDossier({source});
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

    ResearchWorkspaceWindow::open(*store, {}, dossier.evidence.front().id);
    EXPECT_EQ(ResearchWorkspaceWindow::window(), window);
    pump();
    EXPECT_TRUE(viewModel->passageCards()->expandedPassages().contains(dossier.evidence.front().id));

    QPointer<ResearchWorkspaceViewModel> closing(viewModel);
    viewModel->closeWorkspace();
    ASSERT_TRUE(QM_PUMP_UNTIL(ResearchWorkspaceWindow::window() == nullptr));
    // Its state goes with the window.
    ASSERT_TRUE(QM_PUMP_UNTIL(closing.isNull()));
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
    ASSERT_EQ(panel.nameFilters().size(), 2);
    for (const char* pattern : {"*.epub", "*.pdf", "*.txt", "*.png", "*.tiff"})
        EXPECT_THAT(panel.nameFilters().front().toStdString(), ::testing::HasSubstr(pattern));
    panel.accept({QUrl(u"https://example.com/a.pdf"_qs), QUrl::fromLocalFile(u"/tmp/b.txt"_qs)});
    EXPECT_EQ(answered, QStringList{u"/tmp/b.txt"_qs});

    panel.choose(ResearchOpenPanel::Purpose::archive, [&](QStringList paths) { answered = paths; });
    EXPECT_FALSE(panel.multiple());
    EXPECT_EQ(panel.nameFilters(), QStringList{u"JSON (*.json)"_qs});
    panel.unavailable();
    EXPECT_TRUE(answered.isEmpty());
    EXPECT_TRUE(unavailable);
}

} // namespace
} // namespace qm::test
