// SPDX-License-Identifier: GPL-3.0-or-later
// The detail's Translate menu over a fake card maker: the six targets, a card
// per item made on the first pick and pointed at later picks, and the card
// removed by its close button or by another item.
#include "library/view/DetailEnvironment.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/TranscriptTranslation.h"
#include "library/view/TranslateMenuModel.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace qm {
namespace {

class FakeTranscriptTranslation final : public TranscriptTranslation {
public:
    QObject* makeCard(const QString& text, const std::optional<QString>& sourceLanguage, const QString& target,
                      std::function<void()> dismiss, QObject* parent) override
    {
        made.append(text + u'|' + sourceLanguage.value_or(u"-"_qs) + u'|' + target);
        lastDismiss = std::move(dismiss);
        return new QObject(parent);
    }
    void retarget(QObject*, const QString& target) override { retargeted.append(target); }
    QUrl cardComponent() const override { return QUrl(u"qrc:/card.qml"_qs); }

    QStringList made;
    QStringList retargeted;
    std::function<void()> lastDismiss;
};

HistoryItem item(const QString& text, std::optional<QString> language)
{
    HistoryItem result;
    result.sourceName = u"talk.mp3"_qs;
    result.language = std::move(language);
    result.text = text;
    return result;
}

class TranslateMenuModelTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }

    FakeTranscriptTranslation cards;
    ManualClock findClock;
    HistoryDetailViewModel detail{test::detailEnvironment(findClock)};
};

TEST_F(TranslateMenuModelTest, TheMenuListsSixTargetsAndOnlyEnglishIsLookedUp)
{
    TranslateMenuModel menu(detail, &cards);
    QStringList titles;
    QStringList codes;
    for (const QVariant& entry : menu.targets()) {
        titles.append(entry.toMap().value(u"title"_qs).toString());
        codes.append(entry.toMap().value(u"code"_qs).toString());
    }
    EXPECT_EQ(codes, (QStringList{u"en"_qs, u"ru"_qs, u"es"_qs, u"fr"_qs, u"de"_qs, u"zh"_qs}));
    EXPECT_EQ(titles, (QStringList{u"English"_qs, u"Русский"_qs, u"Español"_qs, u"Français"_qs, u"Deutsch"_qs,
                                   u"中文"_qs}));
    EXPECT_TRUE(menu.available());
    EXPECT_EQ(menu.cardComponent(), QUrl(u"qrc:/card.qml"_qs));
}

TEST_F(TranslateMenuModelTest, WithoutACardMakerThereIsNoMenuAndNoCard)
{
    TranslateMenuModel menu(detail, nullptr);
    detail.setItem(item(u"Hello."_qs, u"en"_qs));
    menu.setTranslateTarget(u"de"_qs);
    EXPECT_FALSE(menu.available());
    EXPECT_EQ(menu.card(), nullptr);
    EXPECT_TRUE(menu.translateTo().isEmpty());
}

TEST_F(TranslateMenuModelTest, APickMakesOneCardForTheItemAndLaterPicksPointItElsewhere)
{
    TranslateMenuModel menu(detail, &cards);
    detail.setItem(item(u"Guten Morgen."_qs, std::nullopt));
    menu.setTranslateTarget(u"de"_qs);
    ASSERT_NE(menu.card(), nullptr);
    EXPECT_EQ(menu.translateTo(), u"de"_qs);
    EXPECT_EQ(cards.made, QStringList{u"Guten Morgen.|-|de"_qs});
    QObject* card = menu.card();

    menu.setTranslateTarget(u"fr"_qs);
    EXPECT_EQ(menu.card(), card);
    EXPECT_EQ(cards.retargeted, QStringList{u"fr"_qs});
    EXPECT_EQ(cards.made.size(), 1);

    // The card's close button takes it away; the card goes at the next turn.
    QPointer<QObject> watched(card);
    cards.lastDismiss();
    EXPECT_EQ(menu.card(), nullptr);
    EXPECT_TRUE(menu.translateTo().isEmpty());
    test::drainMainThread();
    EXPECT_TRUE(watched.isNull());
}

TEST_F(TranslateMenuModelTest, AnotherItemRemovesTheCardWhileANewVersionOfTheSameKeepsIt)
{
    TranslateMenuModel menu(detail, &cards);
    HistoryItem first = item(u"First."_qs, u"en"_qs);
    detail.setItem(first);
    menu.setTranslateTarget(u"es"_qs);
    ASSERT_NE(menu.card(), nullptr);
    EXPECT_EQ(cards.made, QStringList{u"First.|en|es"_qs});

    first.text = u"First, edited."_qs;
    detail.setItem(first);
    EXPECT_NE(menu.card(), nullptr);

    detail.setItem(item(u"Second."_qs, u"en"_qs));
    EXPECT_EQ(menu.card(), nullptr);
    EXPECT_TRUE(menu.translateTo().isEmpty());
}

} // namespace
} // namespace qm
