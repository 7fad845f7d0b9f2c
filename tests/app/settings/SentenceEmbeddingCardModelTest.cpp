// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSentenceEmbeddingSetup.h"
#include "SentenceEmbeddingCardModel.h"
#include "support/EventLoop.h"
#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "core/LocalizedDataSize.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeSentenceEmbeddingSetup;

// A null setup is a state the card must accept: it stays unavailable, and neither the reading nor
// the install may reach through the pointer. The status text stays empty, the same value a card
// with a setup has before its first reading.
TEST(SentenceEmbeddingCardModel, WithoutTheSetupTheCardIsHiddenAndDoesNothing)
{
    WorkPool work;
    SentenceEmbeddingCardModel card(work, nullptr);
    EXPECT_FALSE(card.available());
    EXPECT_FALSE(card.canInstall());
    card.refreshReadiness();
    card.install();
    EXPECT_TRUE(card.statusText().isEmpty());
}

// Nothing downloads until Install; a failure leaves the button for another
// try, and a finished install shows the search ranking by meaning.
TEST(SentenceEmbeddingCardModel, InstallsOnlyWhenAskedAndShowsTheOutcome)
{
    FakeSentenceEmbeddingSetup setup;
    WorkPool work;
    SentenceEmbeddingCardModel card(work, &setup);
    EXPECT_FALSE(card.canInstall()) << "the state is not read yet";
    card.refreshReadiness();
    // The state arrives through the event loop, so a non-empty status text is the sign that the
    // reading has come back.
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.statusText().isEmpty()));
    EXPECT_EQ(card.statusText(), u"Not installed · 91 MB download"_qs);
    EXPECT_TRUE(card.canInstall());
    EXPECT_EQ(setup.installs.load(), 0);

    // The fake keeps this failure until it is cleared below, so it must be set before install()
    // starts.
    setup.failure = u"Network down"_qs;
    card.install();
    // Checked before the event loop runs again: busy has to be set by install() itself, not by the
    // work it starts.
    EXPECT_TRUE(card.busy());
    EXPECT_EQ(card.statusText(), u"Installing search by meaning…"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_EQ(card.errorText(), u"Network down"_qs);
    EXPECT_TRUE(card.canInstall());

    setup.failure.clear();
    card.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    // Two counts the failed try as well as the one that succeeded.
    EXPECT_EQ(setup.installs.load(), 2);
    EXPECT_TRUE(card.installed());
    EXPECT_FALSE(card.canInstall());
    EXPECT_TRUE(card.errorText().isEmpty());
    EXPECT_EQ(card.statusText(), u"Installed · library search ranks by meaning"_qs);
}

// The two phrases exclude each other: the multilingual model's description names Russian and has
// no remark about searching by words, and the English model's is the reverse.
TEST(SentenceEmbeddingCardModel, SaysWhichLanguagesTheOfferedModelServes)
{
    for (const bool multilingual : {false, true}) {
        FakeSentenceEmbeddingSetup setup;
        setup.multilingual = multilingual;
        WorkPool work;
        SentenceEmbeddingCardModel card(work, &setup);
        card.refreshReadiness();
        ASSERT_TRUE(QM_PUMP_UNTIL(!card.statusText().isEmpty()));
        EXPECT_EQ(card.descriptionText().contains(u"Russian"_qs), multilingual);
        EXPECT_EQ(card.descriptionText().contains(u"other languages are searched by words"_qs), !multilingual);
    }
}

// The multilingual model's download is many times the English one's: its
// size comes with the reason, in every interface language.
TEST(SentenceEmbeddingCardModel, TheMultilingualDownloadSaysWhyItIsLarger)
{
    FakeSentenceEmbeddingSetup setup;
    setup.multilingual = true;
    WorkPool work;
    SentenceEmbeddingCardModel card(work, &setup);
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.statusText().isEmpty()));
    const struct {
        const char* language;
        QString status;
    } cases[] = {
        {"en", u"Not installed · %1 download: the multilingual model, which Russian and Spanish need"_qs},
        {"ru", u"Не установлено · загрузка %1: многоязычная модель, которая нужна для русского и испанского"_qs},
        {"es", u"No instalado · descarga de %1: el modelo multilingüe, que necesitan el ruso y el español"_qs},
    };
    // The card is read once, before the loop. Each language must show without another refresh, so
    // the status text has to be put together when it is asked for.
    for (const auto& c : cases) {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromUtf8(c.language));
        // The expected size goes through localizedDataSize inside the loop because its wording
        // follows the language just written.
        EXPECT_EQ(card.statusText(), c.status.arg(localizedDataSize(1'117'271'062))) << c.language;
    }
    // The setting is shared by the whole executable, so English goes back for the tests that
    // follow.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// The text is not empty even when no pack is released, so the wait still ends; the reason takes
// the place of a size and the button stays off.
TEST(SentenceEmbeddingCardModel, OffersNothingWhenTheManifestReleasesNoPack)
{
    FakeSentenceEmbeddingSetup setup;
    setup.released = false;
    WorkPool work;
    SentenceEmbeddingCardModel card(work, &setup);
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.statusText().isEmpty()));
    EXPECT_EQ(card.statusText(), u"This build has no pinned files for this model."_qs);
    EXPECT_FALSE(card.canInstall());
}

} // namespace
} // namespace qm
