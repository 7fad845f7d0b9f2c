// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadCenter.h"

#include <QSignalSpy>

#include <utility>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Exercises the list of downloads through its public calls and checks both the resulting items and
// the itemsChanged signals each call sends. The helpers build an item from an id and read the ids
// back in order, so a test can state the whole list in one line. Ids may repeat, and much of the
// file settles what that means: update and cancel act on the first match, while removeAll and
// start affect every match. The last tests cover the item itself, its equality and its category.
ModelDownloadCenter::Item item(const QString& id, const QString& note = {})
{
    return ModelDownloadCenter::Item{id, id + u" model"_qs, std::nullopt, note, u"/models/"_qs + id, {}};
}

QStringList ids(const ModelDownloadCenter& center)
{
    QStringList out;
    for (const auto& entry : center.items())
        out.append(entry.id);
    return out;
}

TEST(ModelDownloadCenterTest, ItemsKeepTheirOrderAndRemovalTakesEveryItemOfAnId)
{
    ModelDownloadCenter center;
    QSignalSpy changed(&center, &ModelDownloadCenter::itemsChanged);
    center.append(item(u"a"_qs));
    center.append(item(u"b"_qs));
    center.append(item(u"a"_qs));
    EXPECT_EQ(ids(center), (QStringList{u"a"_qs, u"b"_qs, u"a"_qs}));
    center.removeAll(u"a"_qs);
    EXPECT_EQ(ids(center), QStringList{u"b"_qs});
    center.removeAll(u"missing"_qs);
    // Three appends and one removal make four. Removing both a items counts as a single change,
    // and removing an unknown id sends no signal.
    EXPECT_EQ(changed.count(), 4);
}

TEST(ModelDownloadCenterTest, UpdateChangesTheFirstItemAndKeepsItsNoteWhenTheNewOneIsEmpty)
{
    ModelDownloadCenter center;
    center.append(item(u"a"_qs, u"first"_qs));
    center.append(item(u"a"_qs, u"second"_qs));

    // An empty note means keep the old one, so progress can be reported without repeating the
    // text.
    center.update(u"a"_qs, 0.25, QString());
    EXPECT_EQ(center.items()[0].fraction, 0.25);
    EXPECT_EQ(center.items()[0].note, u"first"_qs);
    EXPECT_FALSE(center.items()[1].fraction.has_value());

    // Unlike an empty note, an empty fraction is stored: it turns 0.25 back into no known
    // progress.
    center.update(u"a"_qs, std::nullopt, u"verifying"_qs);
    EXPECT_FALSE(center.items()[0].fraction.has_value());
    EXPECT_EQ(center.items()[0].note, u"verifying"_qs);

    // The spy starts only here, so the earlier appends and updates do not count towards the
    // expected zero.
    QSignalSpy changed(&center, &ModelDownloadCenter::itemsChanged);
    center.update(u"missing"_qs, 1.0, u"x"_qs);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(center.items().size(), 2);
}

// Observers of the list see two writes: the fraction first, then the note.
TEST(ModelDownloadCenterTest, UpdatePublishesTheFractionBeforeTheNote)
{
    ModelDownloadCenter center;
    center.append(item(u"a"_qs, u"old"_qs));
    QList<std::pair<std::optional<double>, QString>> seen;
    // The slot runs inside each emit, on the same thread, so it records the item as it is between
    // the two writes. Reading the list after update() would show only the final state.
    QObject::connect(&center, &ModelDownloadCenter::itemsChanged,
        [&] { seen.append({center.items()[0].fraction, center.items()[0].note}); });

    center.update(u"a"_qs, 0.5, u"new"_qs);

    const QList<std::pair<std::optional<double>, QString>> expected{{0.5, u"old"_qs}, {0.5, u"new"_qs}};
    EXPECT_EQ(seen, expected);
}

// A downloader that starts again replaces its own item, wherever it stood,
// and leaves the other downloads alone.
TEST(ModelDownloadCenterTest, StartReplacesEveryItemOfItsIdAndKeepsTheOthers)
{
    ModelDownloadCenter center;
    center.append(item(u"a"_qs, u"stale"_qs));
    center.append(item(u"b"_qs));
    center.append(item(u"a"_qs, u"stale too"_qs));

    center.start(item(u"a"_qs, u"fresh"_qs));

    // The new item goes to the end rather than into an old slot: a, b, a becomes b, a.
    EXPECT_EQ(ids(center), (QStringList{u"b"_qs, u"a"_qs}));
    EXPECT_EQ(center.items()[1].note, u"fresh"_qs);
}

// The cancel action usually removes its own item; the centre must survive
// that, and run only the first item's action when ids repeat.
TEST(ModelDownloadCenterTest, CancelRunsTheFirstActionOfTheIdEvenWhenItRemovesTheItem)
{
    ModelDownloadCenter center;
    QStringList ran;
    auto first = item(u"a"_qs);
    first.cancel = [&] {
        ran.append(u"first"_qs);
        // Removes both a items while the first one's action is still running, so the list entry
        // that held the action is gone before the action returns.
        center.removeAll(u"a"_qs);
    };
    auto second = item(u"a"_qs);
    second.cancel = [&] { ran.append(u"second"_qs); };
    // The actions are set before this point because append receives the item as it is now.
    center.append(first);
    center.append(second);
    center.append(item(u"b"_qs));

    center.cancel(u"a"_qs);
    center.cancel(u"b"_qs); // no action: nothing happens
    center.cancel(u"missing"_qs);

    // One entry shows two things: the second a action did not run, and neither the item without an
    // action nor the unknown id ran anything.
    EXPECT_EQ(ran, QStringList{u"first"_qs});
    EXPECT_EQ(ids(center), QStringList{u"b"_qs});
}

TEST(ModelDownloadCenterTest, ItemsAreEqualByTheirFieldsAndWhetherTheyCanBeCancelled)
{
    // Every field starts with a value, so clearing the note, the fraction or the action makes a
    // real difference.
    auto base = item(u"a"_qs, u"note"_qs);
    base.fraction = 0.5;
    base.cancel = [] {};
    const std::pair<const char*, std::function<void(ModelDownloadCenter::Item&)>> differences[] = {
        {"id", [](auto& x) { x.id = u"b"_qs; }},
        {"display name", [](auto& x) { x.displayName = u"other"_qs; }},
        {"fraction", [](auto& x) { x.fraction = 0.25; }},
        {"fraction none", [](auto& x) { x.fraction.reset(); }},
        {"note", [](auto& x) { x.note.clear(); }},
        {"destination", [](auto& x) { x.destination = u"/elsewhere"_qs; }},
        {"no cancel action", [](auto& x) { x.cancel = nullptr; }},
    };
    for (const auto& [what, change] : differences) {
        // A fresh copy for each row keeps the changes apart, so a failure points at the one field
        // named by its label.
        auto other = base;
        change(other);
        EXPECT_FALSE(base == other) << what;
    }

    // std::function objects cannot be compared with each other, so equality looks only at whether
    // an action is present. Two different closures therefore count as equal.
    auto otherClosure = base;
    int calls = 0;
    otherClosure.cancel = [&calls] { ++calls; };
    EXPECT_TRUE(base == otherClosure);
    auto neither = item(u"a"_qs);
    EXPECT_TRUE(neither == item(u"a"_qs)); // both without a fraction and an action
}

// The ids the downloaders use, and the label each is grouped under.
TEST(ModelDownloadCenterTest, CategoryOfTheDownloadersIds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"voice-runtime", "Offline voice"}, // the voice rule wins over "speech"-like ids
        {"supertonic", "Offline voice"},
        {"mlx", "Local AI"},
        {"diarizer", "Speaker detection"},
        {"coreml-diarization", "Speaker detection"},
        {"applespeech.en-us", "Speech recognition"},
        {"applespeech.pt-br", "Speech recognition"},
        {"whisper", "Speech recognition"},
        {"nemotron", "Speech recognition"},
        {"parakeet", "Speech recognition"},
        {"gigaam-ctc", "Speech recognition"},
        {"yt-dlp-helper", "Link download helper"}, // no rule: the display name
    };
    for (const auto& [id, label] : cases) {
        // Every entry gets the same display name, so a row expecting another label passes only if
        // a rule matched its id. Only yt-dlp-helper falls through to the name.
        ModelDownloadCenter::Item entry{QString::fromUtf8(id), u"Link download helper"_qs, std::nullopt, {}, {}, {}};
        EXPECT_EQ(entry.category(), QString::fromUtf8(label)) << id;
    }
}

} // namespace
} // namespace qm
