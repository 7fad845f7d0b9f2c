// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "speech/view/SupertonicTermsSheetModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

namespace qm {
namespace {

// Exercises the terms sheet's model against real AppSettings over in-memory stores, with no view
// involved. The fixture shares one settings object between the test and the model, and its action
// copies the stored version at the moment it runs, so a test can tell whether storing came before
// acting. The first tests tick the box, accept or decline, then check what was stored, how often
// the action ran and how often the sheet asked to close. The later ones check the texts and the
// restriction list, including how they follow the name setting and the interface language.
const QString currentVersion = QStringLiteral("openrail-m-2022-08-18");

class SupertonicTermsSheetModelTest : public ::testing::Test {
protected:
    // Both stores stand before settings, which is initialised from them: members are constructed
    // in declaration order, so moving them below it would hand it objects that do not exist yet.
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    int acceptedCalls = 0;
    // What the settings held when the presenter's action ran.
    QString storedWhenAccepted;
    // Reads through settings rather than the model, so an action that ran before the write would
    // record the old version. It captures the fixture, which outlives every model because the
    // models are locals of the test bodies.
    std::function<void()> onAccepted = [this] {
        ++acceptedCalls;
        storedWhenAccepted = settings.supertonicTermsAcceptedVersion();
    };
};

TEST_F(SupertonicTermsSheetModelTest, AcceptDoesNothingUntilTheBoxIsTicked)
{
    // An older accepted version is in place, so the refused accept must neither overwrite nor
    // clear it. It also shows that an earlier acceptance does not tick the box.
    settings.setSupertonicTermsAcceptedVersion(QStringLiteral("openrail-m-2021-01-01"));
    SupertonicTermsSheetModel model(settings, onAccepted);
    QSignalSpy dismissed(&model, &SupertonicTermsSheetModel::dismissRequested);
    EXPECT_FALSE(model.agree());
    // Read by name through the meta-object, as a QML binding would do. A property that did not
    // exist would give an invalid QVariant, which also converts to false, so it is the true result
    // at the end of this test that proves the name.
    EXPECT_FALSE(model.property("canAccept").toBool());

    model.accept();
    EXPECT_EQ(settings.supertonicTermsAcceptedVersion(), QStringLiteral("openrail-m-2021-01-01"));
    EXPECT_EQ(acceptedCalls, 0);
    EXPECT_EQ(dismissed.count(), 0);

    // Created after the refused accept, so the count of one belongs to the tick alone.
    QSignalSpy agreeChanged(&model, &SupertonicTermsSheetModel::agreeChanged);
    model.setAgree(true);
    EXPECT_EQ(agreeChanged.count(), 1);
    EXPECT_TRUE(model.property("canAccept").toBool());
}

TEST_F(SupertonicTermsSheetModelTest, AcceptStoresTheVersionTellsObserversThenRunsTheActionAndCloses)
{
    SupertonicTermsSheetModel model(settings, onAccepted);
    QSignalSpy dismissed(&model, &SupertonicTermsSheetModel::dismissRequested);
    QSignalSpy notified(&settings, &AppSettings::objectWillChange);
    model.setAgree(true);
    model.accept();

    EXPECT_EQ(settings.supertonicTermsAcceptedVersion(), currentVersion);
    // The raw store is read too, so the version must have been written under its key and not just
    // be remembered by settings. A missing key becomes an empty string and fails the comparison.
    EXPECT_EQ(defaults.string(SettingsKeys::supertonicTermsAcceptedVersion.name()).value_or(QString()), currentVersion);
    EXPECT_EQ(acceptedCalls, 1);
    // Holds the new version only if the write came before the action.
    EXPECT_EQ(storedWhenAccepted, currentVersion);
    // A lower bound, because what matters is that observers of the settings hear of the write, not
    // how many signals it takes.
    EXPECT_GE(notified.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(SupertonicTermsSheetModelTest, AcceptingWithoutAnActionStoresTheVersionAndCloses)
{
    // Calling an empty std::function throws std::bad_function_call, so accept has to skip a
    // missing action and still go on to the close request.
    SupertonicTermsSheetModel model(settings);
    QSignalSpy dismissed(&model, &SupertonicTermsSheetModel::dismissRequested);
    model.setAgree(true);
    model.accept();
    EXPECT_EQ(settings.supertonicTermsAcceptedVersion(), currentVersion);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(SupertonicTermsSheetModelTest, NotNowStoresNothingAndForgetsTheTick)
{
    SupertonicTermsSheetModel model(settings, onAccepted);
    QSignalSpy dismissed(&model, &SupertonicTermsSheetModel::dismissRequested);
    model.setAgree(true);
    model.notNow();

    EXPECT_EQ(settings.supertonicTermsAcceptedVersion(), QString());
    // The getter cannot tell a missing key from a stored empty string; this shows that nothing was
    // written at all.
    EXPECT_FALSE(defaults.contains(SettingsKeys::supertonicTermsAcceptedVersion.name()));
    EXPECT_FALSE(model.agree());
    EXPECT_EQ(acceptedCalls, 0);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(SupertonicTermsSheetModelTest, ModelNamesChangeTheTitleSubtitleAndLabelButNotTheList)
{
    struct Case {
        bool showModelNames;
        const char* title;
        const char* subtitle;
        const char* agreeLabel;
    };
    const Case cases[] = {
        {false, "Studio voice — usage terms", "Local voice licence · openrail-m-2022-08-18",
         "I have read the use restrictions and accept the licence for this local studio voice."},
        {true, "Supertonic 3 voice — usage terms",
         "BigScience OpenRAIL-M · openrail-m-2022-08-18 · Supertone/supertonic-3",
         "I have read the use restrictions and accept the OpenRAIL-M licence for the Supertonic 3 voice."},
    };
    // One model serves both cases, so its texts must follow a live change of the setting. The two
    // values differ, so at least one pass is a real change whatever the setting starts as, and
    // textsChanged must have been sent by the end.
    SupertonicTermsSheetModel model(settings, onAccepted);
    QSignalSpy texts(&model, &SupertonicTermsSheetModel::textsChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showModelNames);
        settings.setShowModelNames(c.showModelNames);
        // The expected texts are UTF-8 with dashes and middle dots; reading them as Latin-1 would
        // turn each of those into several characters.
        EXPECT_EQ(model.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(model.subtitle(), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(model.agreeLabel(), QString::fromUtf8(c.agreeLabel));
        EXPECT_EQ(model.restrictions()->rowCount(), 13);
    }
    EXPECT_GE(texts.count(), 1);
}

TEST_F(SupertonicTermsSheetModelTest, TheRestrictionsAreLetteredAThroughMInTheLicencesWording)
{
    SupertonicTermsSheetModel model(settings);
    SupertonicRestrictionListModel& list = *model.restrictions();
    ASSERT_EQ(list.rowCount(), 13);
    // Asks through index and data as a view does. A role without a value gives an invalid QVariant
    // and therefore an empty string, which is how the missing translation shows up below.
    const auto row = [&](int index, int role) { return list.data(list.index(index), role).toString(); };
    EXPECT_EQ(row(0, SupertonicRestrictionListModel::MarkerRole), QStringLiteral("(a)"));
    // The letter follows the row: index 0 is (a), so index 12, the last of thirteen, is (m).
    EXPECT_EQ(row(12, SupertonicRestrictionListModel::MarkerRole), QStringLiteral("(m)"));
    EXPECT_TRUE(row(0, SupertonicRestrictionListModel::TextRole).startsWith(QStringLiteral("In any way that violates")));
    EXPECT_TRUE(row(6, SupertonicRestrictionListModel::TextRole).startsWith(QStringLiteral("To impersonate")));
    EXPECT_TRUE(row(11, SupertonicRestrictionListModel::TextRole)
                    .startsWith(QStringLiteral("To provide medical advice")));
    EXPECT_TRUE(row(12, SupertonicRestrictionListModel::TextRole).endsWith(QStringLiteral("arbitrarily-targeted use).")));
    // In English nothing is shown twice.
    EXPECT_EQ(row(4, SupertonicRestrictionListModel::TranslationRole), QString());
    EXPECT_EQ(model.translationNote(), QString());
    // The address names a single commit rather than a branch, so the text it opens stays the same
    // when the repository moves on.
    EXPECT_EQ(SupertonicTermsSheetModel::licenceAddress().toString(),
              QStringLiteral("https://huggingface.co/Supertone/supertonic-3/blob/"
                             "3cadd1ee6394adea1bd021217a0e650ede09a323/LICENSE"));
}

TEST_F(SupertonicTermsSheetModelTest, EveryTextHasItsRenderingsAndTheLicenceWordingStaysBesideThem)
{
    SupertonicTermsSheetModel model(settings);
    QStringList keys = SupertonicRestrictionListModel::restrictions();
    keys << QString::fromUtf8(SupertonicRestrictionListModel::heading());
    for (const QString& language : {QStringLiteral("ru"), QStringLiteral("es")}) {
        // Getting the key itself back counts as a missing translation.
        for (const QString& key : keys)
            EXPECT_NE(localizedForLanguage(key, language), key) << language.toStdString() << ": " << key.toStdString();
    }

    // Looks every text up when called, so calling it before and after the switch gives two lists
    // in the same order that can be compared index by index.
    const auto shown = [&] {
        // The sheet's fixed texts are its view's; they go through the same lookup.
        return QStringList{model.title(),
                           model.subtitle(),
                           localized(QStringLiteral("The neural voice is free to use, including commercially, but its "
                                                    "licence forbids a short list of uses. You accept once; Quillmarsh "
                                                    "records the accepted version locally and never sends anything "
                                                    "anywhere.")),
                           model.restrictionsHeading(),
                           model.translationNote(),
                           localized(QStringLiteral("Read the full licence text ↗")),
                           model.agreeLabel(),
                           localized(QStringLiteral("Not now")),
                           localized(QStringLiteral("Accept and enable the voice"))};
    };
    const QStringList english = shown();
    QSignalSpy texts(&model, &SupertonicTermsSheetModel::textsChanged);
    QSignalSpy rows(model.restrictions(), &QAbstractItemModel::dataChanged);
    // The language goes into the standard defaults, not the fixture's store, because that is where
    // the text lookup takes it from.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    // The count is checked first because wait only notices signals sent after it starts: had the
    // change already arrived, it would sit out the five seconds and fail.
    ASSERT_TRUE(texts.count() > 0 || texts.wait(5000));
    EXPECT_GE(rows.count(), 1);
    const QStringList russian = shown();
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(russian.at(i), english.at(i)) << english.at(i).toStdString();
    SupertonicRestrictionListModel& list = *model.restrictions();
    // The licence's own wording stays in TextRole in every language; the Russian rendering appears
    // beside it in TranslationRole.
    EXPECT_EQ(list.data(list.index(2), SupertonicRestrictionListModel::TextRole).toString(),
              SupertonicRestrictionListModel::restrictions().at(2));
    EXPECT_EQ(list.data(list.index(2), SupertonicRestrictionListModel::TranslationRole).toString(),
              localizedForLanguage(SupertonicRestrictionListModel::restrictions().at(2), QStringLiteral("ru")));
}

} // namespace
} // namespace qm
