// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SubscribedChannelsModel.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/FakeChannelBatchController.h"
#include "support/fakes/FakeWindowRoles.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeChannelBatchController;
using test::FakeChannelSubscriptionsControl;

const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());

// ICU separates numbers from units with no-break spaces.
QString plainSpaces(QString text)
{
    text.replace(QChar(0x202F), u' ');
    text.replace(QChar(0x00A0), u' ');
    return text;
}

ChannelSubscription subscription(const QString& title, std::optional<QDateTime> lastChecked = std::nullopt)
{
    return {QUuid::createUuid(), title, QUrl(QStringLiteral("https://example.org/@") + title), lastChecked};
}

struct SubscribedChannelsModelTest : ::testing::Test {
    std::shared_ptr<FakeChannelSubscriptionsControl> store = std::make_shared<FakeChannelSubscriptionsControl>();
    FakeChannelBatchController batch;

    std::unique_ptr<SubscribedChannelsModel> makeModel()
    {
        return std::make_unique<SubscribedChannelsModel>(store, batch, [] { return now; });
    }
    QString rowText(SubscribedChannelsModel& model, int row, SubscriptionListModel::Role role)
    {
        return model.rows()->data(model.rows()->index(row), role).toString();
    }
};

TEST_F(SubscribedChannelsModelTest, TheEmptyStateAndTheBannerFollowTheListAndTheError)
{
    struct Case {
        const char* name;
        QList<ChannelSubscription> subs;
        std::optional<QString> error;
        bool emptyState;
        QString banner;
    };
    const Case cases[] = {
        {"nothing at all: only the text", {}, std::nullopt, true, {}},
        {"no subscriptions but an error: header and banner", {}, QStringLiteral("No episodes found"), false,
         QStringLiteral("No episodes found")},
        {"an empty error shows no banner", {subscription("a")}, QString(), false, {}},
        {"rows without an error", {subscription("a")}, std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->subs = c.subs;
        store->error = c.error;
        auto model = makeModel();
        EXPECT_EQ(model->showsEmptyState(), c.emptyState);
        EXPECT_EQ(model->errorText(), c.banner);
        EXPECT_EQ(model->rows()->rowCount(), c.subs.size());
    }
}

TEST_F(SubscribedChannelsModelTest, EachRowSaysWhenItWasLastChecked)
{
    store->subs = {subscription(QStringLiteral("never")),
                   subscription(QStringLiteral("recent"), now.addSecs(-5 * 60))};
    auto model = makeModel();
    EXPECT_EQ(rowText(*model, 0, SubscriptionListModel::TitleRole), QStringLiteral("never"));
    EXPECT_EQ(rowText(*model, 0, SubscriptionListModel::StatusRole), QStringLiteral("Never checked"));
    EXPECT_EQ(plainSpaces(rowText(*model, 1, SubscriptionListModel::StatusRole)), QStringLiteral("Checked 5 min. ago"));

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    EXPECT_EQ(SubscriptionListModel::lastCheckedText(std::nullopt, now), QStringLiteral("Ещё не проверялся"));
    const QString russian = plainSpaces(SubscriptionListModel::lastCheckedText(now.addSecs(-5 * 60), now));
    EXPECT_TRUE(russian.startsWith(QStringLiteral("Проверен 5 мин"))) << russian.toStdString();
}

TEST_F(SubscribedChannelsModelTest, ACheckOrARunningBatchDisablesEveryCheck)
{
    struct Case {
        bool checking;
        bool batchRunning;
        bool canCheck;
    };
    const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    store->subs = {subscription("a"), subscription("b")};
    auto model = makeModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checking " << c.checking << ", batch " << c.batchRunning);
        QSignalSpy changed(model.get(), &SubscribedChannelsModel::changed);
        store->update([&](FakeChannelSubscriptionsControl& s) { s.checking = c.checking; });
        batch.update([&](FakeChannelBatchController& b) { b.running = c.batchRunning; });
        EXPECT_GE(changed.count(), 2);
        EXPECT_EQ(model->canCheck(), c.canCheck);
        // The spinner is the store's alone.
        EXPECT_EQ(model->isChecking(), c.checking);
    }
}

TEST_F(SubscribedChannelsModelTest, CheckAndUnsubscribeActOnTheirRow)
{
    store->subs = {subscription("a"), subscription("b"), subscription("c")};
    const QUuid second = store->subs.at(1).id;
    auto model = makeModel();

    model->checkForNew(second.toString(QUuid::WithoutBraces));
    EXPECT_EQ(store->checked, QList<QUuid>{second});

    model->unsubscribe(second.toString(QUuid::WithoutBraces));
    EXPECT_EQ(store->unsubscribed, QList<QUuid>{second});
    ASSERT_EQ(model->rows()->rowCount(), 2);
    EXPECT_EQ(rowText(*model, 0, SubscriptionListModel::TitleRole), QStringLiteral("a"));
    EXPECT_EQ(rowText(*model, 1, SubscriptionListModel::TitleRole), QStringLiteral("c"));
}

} // namespace
} // namespace qm
