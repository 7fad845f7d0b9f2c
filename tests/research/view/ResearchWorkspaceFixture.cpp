// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchWorkspaceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include "support/EventLoop.h"

#include <QCoreApplication>

namespace qm::test {

// Assembles the research workspace that the view tests drive, wiring a view model to the base
// fixture's store, the fake panels and a clock that tests can move. A test saves its records
// through the repository first and then calls makeWorkspace, which normally loads the store and
// runs the view model's start-up. The interface language is set to English before and after each
// test, because expected texts are compared literally and the setting is shared.
ResearchWorkspaceFixture::ResearchWorkspaceFixture()
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en"));
}

ResearchWorkspaceFixture::~ResearchWorkspaceFixture()
{
    // The view model goes first, while the store, the fakes and the clock its environment points
    // to are still alive.
    workspace.reset();
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en"));
}

void ResearchWorkspaceFixture::makeWorkspace(bool recordSearches, bool loadFirst)
{
    if (loadFirst)
        load();
    else if (!store)
        makeStore(dependencies());
    ResearchWorkspaceViewModel::Environment environment;
    environment.store = store.get();
    environment.openPanel = &panel;
    environment.originalOpener = &opener;
    environment.savePanel = &savePanel;
    environment.helpWindow = &help;
    environment.now = [this] { return clockNow; };
    if (recordSearches) {
        // The completion is kept rather than called, so a find stays in flight until the test
        // answers it.
        environment.search = [this](const QString& term, std::vector<ResearchSource>, bool caseSensitive,
                                    qint64 offset, ResearchWorkspaceViewModel::SearchDone done) {
            searches.push_back({term, caseSensitive, offset, std::move(done)});
        };
    }
    workspace = std::make_unique<ResearchWorkspaceViewModel>(std::move(environment));
    if (loadFirst) {
        workspace->loadOnAppear();
        pump();
    }
}

ResearchDossier ResearchWorkspaceFixture::saveDossier(const QString& title, const QString& topic,
                                                      const std::vector<ResearchSource>& sources)
{
    ResearchDossier dossier = researchDossier(sources);
    dossier.id = QUuid::createUuid();
    dossier.title = title;
    dossier.topic = topic;
    repository->saveDossier(dossier);
    return dossier;
}

ResearchEvidence ResearchWorkspaceFixture::passage(const ResearchSource& source, qint64 start, qint64 end)
{
    ResearchEvidence evidence;
    evidence.id = QUuid::createUuid();
    evidence.sourceID = source.id;
    // Cutting the quote out of the source text keeps it in step with the offsets: 4 to 9 of “The
    // river ran” gives “river”.
    evidence.quote = source.text.mid(start, end - start);
    evidence.startUTF16Offset = start;
    evidence.endUTF16Offset = end;
    evidence.reason = u"about it"_qs;
    evidence.isIncluded = true;
    return evidence;
}

void ResearchWorkspaceFixture::pump()
{
    // Drained on both sides, so that main-thread work posted while Qt handles its events also gets
    // its turn.
    drainMainThread();
    QCoreApplication::processEvents();
    drainMainThread();
}

} // namespace qm::test
