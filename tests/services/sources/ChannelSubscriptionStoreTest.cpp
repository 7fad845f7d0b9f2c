// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/ChannelSubscriptionStore.h"

#include "services/FakeChannelBatchController.h"
#include "base/Json.h"
#include "services/media/UserMessageError.h"
#include "services/sources/NullChannelBatchController.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/Gate.h"
#include "support/LoggedText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>

namespace qm {
namespace {

using MediaDownloader::ChannelMetadata;

const QDateTime checkTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);

ChannelMetadata listingOf(int count)
{
    ChannelMetadata listing{QStringLiteral("Talks"), {}};
    for (int i = 0; i < count; ++i)
        listing.videos.append({QString::number(i), QStringLiteral("Episode %1").arg(i),
                               QUrl(QStringLiteral("https://example.org/v/%1").arg(i))});
    return listing;
}

class ChannelSubscriptionStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<ChannelSubscriptionStore> open()
    {
        return std::make_unique<ChannelSubscriptionStore>(
            m_dir.path(), m_batch,
            [this](const QUrl& url, std::stop_token token) {
                ++m_listings;
                m_gate.pass(token);
                if (m_listingFails)
                    throw std::runtime_error("listing broke for " + url.toString().toStdString());
                if (m_listingThrows)
                    m_listingThrows();
                return m_listing;
            },
            [] { return checkTime; });
    }

    QString file() const { return QDir(m_dir.path()).filePath(QStringLiteral("subscriptions.json")); }

    void write(const QByteArray& bytes)
    {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    QByteArray read() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QStringList corruptCopies() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("subscriptions.json.corrupt-*")}, QDir::Files);
    }

    QTemporaryDir m_dir;
    test::Gate m_gate{test::Gate::State::open}; // where a listing waits while the test holds it
    test::FakeChannelBatchController m_batch;
    ChannelMetadata m_listing = listingOf(2);
    bool m_listingFails = false;
    // Run inside the listing; a test throws its failure there.
    std::function<void()> m_listingThrows;
    std::atomic<int> m_listings = 0;

    // The error a check shows when the listing throws what `fail` throws.
    std::optional<QString> errorWhenTheListingThrows(std::function<void()> fail)
    {
        QFile::remove(file());
        m_listingThrows = std::move(fail);
        auto store = open();
        store->addSubscription(QStringLiteral("Talks"), QUrl(QStringLiteral("https://example.org/c/talks")));
        store->check(store->subscriptions().front().id);
        EXPECT_TRUE(QM_PUMP_UNTIL(!store->isChecking()));
        test::drainMainThread();
        return store->lastError();
    }
};

TEST_F(ChannelSubscriptionStoreTest, AddingKeysOnTheLinkInLowerCaseAndKeepsTheFirstTitle)
{
    auto store = open();
    store->addSubscription(QStringLiteral("Talks"), QUrl(QStringLiteral("https://Example.org/Channel/Talks")));
    const QByteArray saved = read();
    store->addSubscription(QStringLiteral("Other name"), QUrl(QStringLiteral("https://example.ORG/channel/TALKS")));

    ASSERT_EQ(store->subscriptions().size(), 1);
    EXPECT_EQ(store->subscriptions().front().title, QStringLiteral("Talks"));
    EXPECT_EQ(read(), saved);
}

TEST_F(ChannelSubscriptionStoreTest, TheFileRoundTripsAndOmitsLastCheckedUntilChecked)
{
    {
        auto store = open();
        store->addSubscription(QStringLiteral("Talks"), QUrl(QStringLiteral("https://example.org/c/talks")));
        store->addSubscription(QStringLiteral("Näher"), QUrl(QStringLiteral("https://example.org/c/n%C3%A4her")));
    }
    const QByteArray bytes = read();
    EXPECT_FALSE(bytes.contains("lastChecked"));
    // Written as added: "id" first, not in sorted order.
    EXPECT_LT(bytes.indexOf("\"id\""), bytes.indexOf("\"title\""));
    EXPECT_LT(bytes.indexOf("\"title\""), bytes.indexOf("\"url\""));
    EXPECT_EQ(QFile(file()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    auto first = open();
    const QList<ChannelSubscription> before = first->subscriptions();
    first->check(before.front().id);
    ASSERT_TRUE(QM_PUMP_UNTIL(!m_batch.calls.isEmpty()));
    m_batch.finish();
    EXPECT_TRUE(read().contains("\"lastChecked\" : \"2026-03-04T05:06:07Z\""));

    auto again = open();
    ASSERT_EQ(again->subscriptions().size(), 2);
    EXPECT_EQ(again->subscriptions(), first->subscriptions());
    EXPECT_EQ(again->subscriptions()[0].lastChecked, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    EXPECT_FALSE(again->subscriptions()[1].lastChecked);
    EXPECT_EQ(again->subscriptions()[1].url.toString(QUrl::FullyEncoded),
              QStringLiteral("https://example.org/c/n%C3%A4her"));
}

TEST_F(ChannelSubscriptionStoreTest, AnExtraKeyStillLoads)
{
    write(R"([{"id":"6F1C2B1E-2B43-4C59-9E43-0B3E7C0A2D11","title":"T","url":"https://example.org/c","extra":1,
              "lastChecked":null}])");
    auto store = open();
    ASSERT_EQ(store->subscriptions().size(), 1);
    EXPECT_TRUE(corruptCopies().isEmpty());
}

TEST_F(ChannelSubscriptionStoreTest, AnUnreadableFileLoadsEmptyAndIsKeptAsideBeforeTheNextSave)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"missing url", R"([{"id":"6F1C2B1E-2B43-4C59-9E43-0B3E7C0A2D11","title":"Kept"},
                            {"id":"7F1C2B1E-2B43-4C59-9E43-0B3E7C0A2D11","title":"B","url":"https://b.example"}])"},
        {"bad date", R"([{"id":"6F1C2B1E-2B43-4C59-9E43-0B3E7C0A2D11","title":"Kept","url":"https://a.example",
                          "lastChecked":"yesterday"}])"},
        {"not json", "[{\"title\":\"Kept\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : corruptCopies())
            QFile::remove(QDir(m_dir.path()).filePath(name));
        write(c.bytes);
        auto store = open();
        EXPECT_TRUE(store->subscriptions().isEmpty());
        EXPECT_TRUE(test::loggedLines().contains(
            QStringLiteral("ChannelSubscriptionStore: could not load subscriptions.json: ")));
        store->addSubscription(QStringLiteral("New"), QUrl(QStringLiteral("https://new.example")));
        const QStringList copies = corruptCopies();
        ASSERT_EQ(copies.size(), 1);
        QFile copy(QDir(m_dir.path()).filePath(copies.front()));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.bytes);
        EXPECT_EQ(store->subscriptions().size(), 1);
    }
}

TEST_F(ChannelSubscriptionStoreTest, ACheckRunsTheBatchOverTheListingAndStampsWhenItEnds)
{
    auto store = open();
    store->addSubscription(QStringLiteral("Talks"), QUrl(QStringLiteral("https://example.org/c/talks")));
    const QUuid id = store->subscriptions().front().id;
    store->check(id);
    EXPECT_TRUE(store->isChecking());
    ASSERT_TRUE(QM_PUMP_UNTIL(!m_batch.calls.isEmpty()));
    EXPECT_EQ(m_batch.calls, QStringList{QStringLiteral("start Talks")});
    // A second check while this one runs starts nothing.
    store->check(id);
    test::drainMainThread();
    EXPECT_EQ(m_listings, 1);
    EXPECT_FALSE(store->subscriptions().front().lastChecked);

    m_batch.finish();
    EXPECT_FALSE(store->isChecking());
    EXPECT_FALSE(store->lastError());
    EXPECT_TRUE(store->subscriptions().front().lastChecked);
}

TEST_F(ChannelSubscriptionStoreTest, AChecksThatRunNoBatchSayWhyAndStampNothing)
{
    const struct {
        const char* name;
        std::function<void(test::FakeChannelBatchController&, ChannelMetadata&, bool&)> arrange;
        QString error;
    } cases[] = {
        {"batch running", [](auto& batch, auto&, auto&) { batch.running = true; }, QStringLiteral("A batch is already running")},
        {"engine loading", [](auto& batch, auto&, auto&) { batch.accepts = false; },
         QStringLiteral("The speech engine is still loading — try again in a moment")},
        {"empty listing", [](auto&, auto& listing, auto&) { listing = listingOf(0); }, QStringLiteral("No episodes found")},
        {"listing fails", [](auto&, auto&, auto& fails) { fails = true; },
         QStringLiteral("Could not read that link — check the URL or try again.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_batch.running = false;
        m_batch.accepts = true;
        m_listing = listingOf(2);
        m_listingFails = false;
        c.arrange(m_batch, m_listing, m_listingFails);
        QFile::remove(file());
        auto store = open();
        store->addSubscription(QStringLiteral("Talks"), QUrl(QStringLiteral("https://example.org/c/talks")));
        const QByteArray saved = read();
        store->check(store->subscriptions().front().id);
        ASSERT_TRUE(QM_PUMP_UNTIL(!store->isChecking()));
        test::drainMainThread();
        EXPECT_EQ(store->lastError(), c.error);
        EXPECT_FALSE(store->subscriptions().front().lastChecked);
        EXPECT_EQ(read(), saved);
    }
}

// A listing's failure reads as its cause: the one the error carries whatever
// its words, or the one the helper's words name, read where they are caught;
// words that name none give the link's advice.
TEST_F(ChannelSubscriptionStoreTest, AListingsFailureReadsAsItsCauseInEveryLanguage)
{
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · carried · " + failureCauseKey(cause).toStdString());
            EXPECT_EQ(errorWhenTheListingThrows([cause] { throw UserMessageError(u"the listing's own words"_qs, cause); }),
                      localized(failureCauseKey(cause)));
        }
        for (const test::FailureCauseCase& c : test::failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " · words · " + c.name);
            const std::string words = c.written(true).toStdString();
            EXPECT_EQ(errorWhenTheListingThrows([words] { throw std::runtime_error(words); }), c.sentence());
        }
        SCOPED_TRACE(std::string(language) + " · no cause");
        EXPECT_EQ(errorWhenTheListingThrows([] { throw std::runtime_error("yt-dlp enumeration failed: KeyError"); }),
                  localized(u"Could not read that link — check the URL or try again."_qs));
    }
}

TEST_F(ChannelSubscriptionStoreTest, WithoutBatchesInTheBuildACheckListsNothingAndSaysSo)
{
    NullChannelBatchController batch;
    ChannelSubscriptionStore store(m_dir.path(), batch, [this](const QUrl&, std::stop_token) {
        ++m_listings;
        return m_listing;
    });
    store.addSubscription(QStringLiteral("Talks"), QUrl(QStringLiteral("https://example.org/c/talks")));
    store.check(store.subscriptions().front().id);
    test::drainMainThread();
    EXPECT_EQ(m_listings, 0);
    EXPECT_FALSE(store.isChecking());
    EXPECT_EQ(store.lastError(), QStringLiteral("Channel batches are not part of this build."));
}

TEST_F(ChannelSubscriptionStoreTest, RemovingASubscriptionWhileItsCheckRunsStampsNothing)
{
    auto store = open();
    store->addSubscription(QStringLiteral("Talks"), QUrl(QStringLiteral("https://example.org/c/talks")));
    store->addSubscription(QStringLiteral("Other"), QUrl(QStringLiteral("https://example.org/c/other")));
    const QUuid id = store->subscriptions().front().id;
    store->check(id);
    ASSERT_TRUE(QM_PUMP_UNTIL(!m_batch.calls.isEmpty()));
    store->unsubscribe(id);
    m_batch.finish();

    ASSERT_EQ(store->subscriptions().size(), 1);
    EXPECT_EQ(store->subscriptions().front().title, QStringLiteral("Other"));
    EXPECT_FALSE(store->subscriptions().front().lastChecked);
    EXPECT_FALSE(read().contains("lastChecked"));
    EXPECT_FALSE(store->isChecking());
}

// The store's going stops the listing of a check under way and waits for it;
// its end reaches nobody, so no batch starts over a store that has gone.
TEST_F(ChannelSubscriptionStoreTest, GoingAwayStopsTheListingUnderWayAndStartsNoBatch)
{
    m_gate.close();
    auto store = open();
    store->addSubscription(QStringLiteral("Talks"), QUrl(QStringLiteral("https://example.org/c/talks")));
    store->check(store->subscriptions().front().id);
    ASSERT_TRUE(m_gate.waitForHeld(1));
    store.reset();
    EXPECT_EQ(m_gate.held(), 0) << "the going waited for the stopped listing";
    test::drainMainThread();
    EXPECT_TRUE(m_batch.calls.isEmpty());
}

} // namespace
} // namespace qm
