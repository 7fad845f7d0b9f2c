// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSentenceEmbeddingSetup.h"
#include "SentenceEmbeddingCardModel.h"
#include "support/EventLoop.h"
#include "base/WorkPool.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeSentenceEmbeddingSetup;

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
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.statusText().isEmpty()));
    EXPECT_EQ(card.statusText(), u"Not installed · 91 MB download"_qs);
    EXPECT_TRUE(card.canInstall());
    EXPECT_EQ(setup.installs.load(), 0);

    setup.failure = u"Network down"_qs;
    card.install();
    EXPECT_TRUE(card.busy());
    EXPECT_EQ(card.statusText(), u"Installing search by meaning…"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_EQ(card.errorText(), u"Network down"_qs);
    EXPECT_TRUE(card.canInstall());

    setup.failure.clear();
    card.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_EQ(setup.installs.load(), 2);
    EXPECT_TRUE(card.installed());
    EXPECT_FALSE(card.canInstall());
    EXPECT_TRUE(card.errorText().isEmpty());
    EXPECT_EQ(card.statusText(), u"Installed · library search ranks by meaning"_qs);
}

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
