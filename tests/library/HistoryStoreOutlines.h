// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HistoryStoreFixture.h"
#include "TextRecordingMirror.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qm::test {

// Three talks of a channel, each with two segments, in a library whose
// readable copies record the texts they are made of.
class HistoryStoreOutlines : public HistoryStoreFixture {
protected:
    std::shared_ptr<TextRecordingMirror> texts = std::make_shared<TextRecordingMirror>();
    std::vector<HistoryItem> talks;

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            HistoryItem talk = item(QStringLiteral("talk %1").arg(i), 60 * (i + 1), QStringLiteral("Talks"));
            talk.segments = {HistorySegment{0, 2.5f, QStringLiteral("budget meeting %1").arg(i)},
                HistorySegment{2.5f, 7.25f, QStringLiteral("second part")}};
            talk.text = talk.segments[0].text + QStringLiteral(" second part");
            talks.push_back(stored(talk));
        }
    }
    // Nothing of the loaded texts is held.
    std::unique_ptr<HistoryStore> loadedStore(HistoryStore::Dependencies given = {})
    {
        if (given.directory.isEmpty())
            given = dependencies();
        auto store = std::make_unique<HistoryStore>(std::move(given));
        store->setMirror(texts);
        waitForLoad(*store);
        return store;
    }
    HistoryStore::Dependencies outlining()
    {
        HistoryStore::Dependencies given = dependencies();
        given.bodiesKept = 0;
        return given;
    }
    // The listed item of that id; one that is not listed (a load that did
    // not end in time) fails the test instead of being read past the list's end.
    const HistoryItem& listed(const HistoryStore& store, const QUuid& id)
    {
        const auto found
            = std::find_if(store.items().begin(), store.items().end(), [&](const HistoryItem& i) { return i.id == id; });
        if (found != store.items().end())
            return *found;
        ADD_FAILURE() << "not listed: " << id.toString().toStdString();
        static const HistoryItem none;
        return none;
    }
};

} // namespace qm::test
