// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchStoreFixture.h"

#include "research/view/ResearchOpenPanel.h"
#include "research/view/ResearchOriginalOpener.h"
#include "research/view/ResearchSavePanel.h"
#include "research/view/ResearchWorkspaceViewModel.h"

#include "support/fakes/FakeHelpWindowControl.h"

#include <memory>

namespace qm::test {

// The open panel of a test: answers with the paths it was given, or keeps the
// question until `answer` is called.
class FakeResearchOpenPanel : public ResearchOpenPanel {
public:
    void choose(Purpose purpose, Answer answer) override
    {
        asked.push_back(purpose);
        pending = std::move(answer);
    }
    void answer(const QStringList& paths)
    {
        if (Answer taken = std::exchange(pending, nullptr))
            taken(paths);
    }
    std::vector<Purpose> asked;
    Answer pending;
};

class FakeResearchOriginalOpener : public ResearchOriginalOpener {
public:
    bool open(const QString& path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

// The save panel of a test: keeps each question until `answer` is called.
class FakeResearchSavePanel : public ResearchSavePanel {
public:
    void chooseSaveLocation(Format format, const QString& suggestedName, Answer answer) override
    {
        asked.push_back({format, suggestedName});
        pending = std::move(answer);
    }
    void answer(std::optional<QString> path)
    {
        if (Answer taken = std::exchange(pending, nullptr))
            taken(std::move(path));
    }
    std::vector<std::pair<Format, QString>> asked;
    Answer pending;
};

// A search the test answers itself, in any order.
struct PendingSearch {
    QString term;
    bool caseSensitive = false;
    qint64 offset = 0;
    ResearchWorkspaceViewModel::SearchDone done;
};

// A loaded store over a fresh folder and the workspace's view model over it,
// with fakes for the panels, the opener and the help window.
class ResearchWorkspaceFixture : public ResearchStoreFixture {
protected:
    ResearchWorkspaceFixture();
    ~ResearchWorkspaceFixture() override;

    // The view model over the store (loaded first unless `loadFirst` is off),
    // shown: its start-up has run.
    void makeWorkspace(bool recordSearches = false, bool loadFirst = true);
    // A collection over `sources` saved before the store loads.
    ResearchDossier saveDossier(const QString& title, const QString& topic, const std::vector<ResearchSource>& sources);
    // A passage of `source` over [start, end).
    static ResearchEvidence passage(const ResearchSource& source, qint64 start, qint64 end);
    void pump();

    FakeResearchOpenPanel panel;
    FakeResearchOriginalOpener opener;
    FakeResearchSavePanel savePanel;
    FakeHelpWindowControl help;
    std::vector<PendingSearch> searches;
    QDateTime clockNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    std::unique_ptr<ResearchWorkspaceViewModel> workspace;
};

} // namespace qm::test
