// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "core/MenuBarNotifications.h"
#include "library/FileError.h"
#include "library/HistoryStoreFixture.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/HistoryViewModel.h"
#include "library/view/LibraryEditingState.h"
#include "library/view/LibraryListModel.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/fakes/FakeHistoryViewWindow.h"

#include <QSignalSpy>

#include <memory>

namespace qm::test {

// A library view over a store in the test home, with its own editing flag,
// in-memory defaults, manual clocks for the search and the find, and a fake
// window.
class HistoryViewFixture : public HistoryStoreFixture {
protected:
    ManualClock searchClock;
    ManualClock findClock;
    InMemoryUserDefaults defaults;
    LibraryEditingState editing;
    FakeHistoryViewWindow window;
    MenuBarNotifications navigation;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<HistoryViewModel> view;

    // Writes the items, loads the store and opens the view on it.
    void open(const std::vector<HistoryItem>& items) { open(items, dependencies()); }
    void open(const std::vector<HistoryItem>& items, HistoryStore::Dependencies given)
    {
        for (const HistoryItem& each : items)
            stored(each);
        store = loadedStore(std::move(given));
        openView();
    }

    // What the view is made with: the store, the fixture's own flag,
    // defaults, clocks, window and notifier.
    HistoryViewEnvironment environment()
    {
        HistoryViewEnvironment result;
        result.detail.history = store.get();
        result.detail.editing = &editing;
        result.detail.defaults = &defaults;
        result.detail.clock = &findClock;
        result.clock = &searchClock;
        result.window = &window;
        result.navigation = &navigation;
        return result;
    }

    // Opens the view on the store as it is.
    void openView()
    {
        view = std::make_unique<HistoryViewModel>(environment());
        view->appear();
    }

    HistoryItem filed(const QString& name, qint64 secondsAgo, HistorySource source,
                      std::optional<QString> folder = std::nullopt)
    {
        HistoryItem result = item(name, secondsAgo, std::move(folder));
        result.sourceType = source;
        return result;
    }

    // Lets the pending word matching pass its wait and applies its result.
    void finishMatching()
    {
        QSignalSpy applied(view->list(), &LibraryListModel::literalMatchesApplied);
        searchClock.advance(LibraryListModel::searchDelay);
        ASSERT_TRUE(applied.wait(10000));
    }

    // A store whose moves to the Trash all fail.
    HistoryStore::Dependencies failingTrash()
    {
        HistoryStore::Dependencies given = dependencies();
        given.trashOperation = [](const QString&) -> QString { throw FileError(FileError::Kind::fileWriteUnknown); };
        return given;
    }

    QString shownTitle() const { return view->detail()->title(); }
    static QString idOf(const HistoryItem& given) { return given.id.toString(QUuid::WithoutBraces); }
};

} // namespace qm::test
