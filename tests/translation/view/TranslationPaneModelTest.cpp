// SPDX-License-Identifier: GPL-3.0-or-later
// The Translation settings pane over a real job controller: what developer
// mode and model names show, the engine rows, the switches, the model list
// and the transliteration tool.
#include "translation/view/TranslationPaneModel.h"

#include "llm/BuiltinModel.h"
#include "translation/view/WorkspaceFixture.h"

namespace qm::test {
namespace {

class TranslationPaneModelTest : public WorkspaceTest {
protected:
    // Built at the first call and kept, so a test can set up jobs and defaults beforehand. Later
    // calls return the same pane, which has to follow changes made in between.
    TranslationPaneModel& pane()
    {
        if (!paneModel)
            paneModel = std::make_unique<TranslationPaneModel>(
                jobs, defaults, [this](const QString& text) { copied.append(text); });
        return *paneModel;
    }

    void setDeveloperView(bool developer, bool names)
    {
        SettingsKeys::developerMode.write(defaults, developer);
        SettingsKeys::showModelNames.write(defaults, names);
    }

    QVariantMap modelRow(const QString& id)
    {
        for (const QVariant& row : pane().compatibleModels())
            if (row.toMap().value(u"id"_qs).toString() == id)
                return row.toMap();
        // A missing row gives an empty map, whose values read as empty text and false. A check for
        // emptiness alone would therefore pass without the row.
        return {};
    }

    // Destroyed before the base fixture's members, so the pane goes before the jobs and defaults
    // it was handed.
    std::unique_ptr<TranslationPaneModel> paneModel;
};

TEST_F(TranslationPaneModelTest, DeveloperModeAndModelNamesDecideWhatIsShown)
{
    chooseBackend(u"gemma4-e2b-4bit"_qs);
    // With a back end and a model in place, the two switches alone decide what shows.
    jobs.apply([](TranslationJobController::Published& published) {
        published.availableModels = {u"gemma4-e2b-4bit"_qs};
    });
    struct Case {
        bool developer;
        bool names;
        bool engineSection;
        bool models;
    };
    // The engine section follows developer mode alone; the model list needs both switches.
    const Case cases[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        setDeveloperView(c.developer, c.names);
        EXPECT_EQ(pane().showEngineSection(), c.engineSection) << c.developer << c.names;
        EXPECT_EQ(pane().showCompatibleModels(), c.models) << c.developer << c.names;
    }
}

TEST_F(TranslationPaneModelTest, WithoutABackEndOnlyTheWarningShowsEvenForDevelopers)
{
    // Both switches are on, so the missing server is the one thing left that can hide the list.
    setDeveloperView(true, true);
    jobs.apply([](TranslationJobController::Published& published) {
        published.server.reset();
        published.availableModels = {u"gemma4-e2b-4bit"_qs};
    });
    EXPECT_FALSE(pane().hasServer());
    EXPECT_FALSE(pane().showCompatibleModels());
    // The published models are left as they were; choosing a back end is enough to show them.
    chooseBackend(u"gemma4-e2b-4bit"_qs);
    EXPECT_TRUE(pane().hasServer());
    EXPECT_TRUE(pane().showCompatibleModels());
}

TEST_F(TranslationPaneModelTest, AnUnknownStoredEngineShowsTheSystemRowAndOnlyBuiltInIsStored)
{
    SettingsKeys::dictationTranslateEngineRaw.write(defaults, u"xyz"_qs);
    EXPECT_FALSE(pane().builtInEngineSelected());
    EXPECT_FALSE(pane().systemEngineAvailable());

    // The system translator's row is unavailable here: tapping it stores nothing.
    pane().chooseDictationEngine(u"apple"_qs);
    EXPECT_EQ(SettingsKeys::dictationTranslateEngineRaw.read(defaults), u"xyz"_qs);

    int changes = 0;
    QObject::connect(&pane(), &TranslationPaneModel::settingsChanged, [&] { ++changes; });
    pane().chooseDictationEngine(u"builtin"_qs);
    EXPECT_EQ(SettingsKeys::dictationTranslateEngineRaw.read(defaults), u"builtin"_qs);
    EXPECT_TRUE(pane().builtInEngineSelected());
    // The signal may come later through the event loop, and how often it comes is left open.
    EXPECT_TRUE(QM_PUMP_UNTIL(changes > 0));

    // A stored "apple" still shows its row chosen, though it cannot be picked.
    SettingsKeys::dictationTranslateEngineRaw.write(defaults, u"apple"_qs);
    EXPECT_FALSE(pane().builtInEngineSelected());
    EXPECT_FALSE(pane().systemEngineSubtitle().contains(u"macOS"_qs));
}

TEST_F(TranslationPaneModelTest, TheSwitchesWriteTheRowsTheEngineReads)
{
    pane().setPreserveCodeSwitching(false);
    pane().setPreserveOriginalFormat(false);
    pane().setBookContext(false);
    EXPECT_FALSE(SettingsKeys::preserveCodeSwitching.read(defaults));
    EXPECT_FALSE(SettingsKeys::preserveOriginalFormat.read(defaults));
    EXPECT_FALSE(SettingsKeys::bookContextChain.read(defaults));
    // Written past the pane, whose own setter last said false: the getter has to follow the row,
    // not a remembered value.
    SettingsKeys::bookContextChain.write(defaults, true);
    EXPECT_TRUE(pane().bookContext());
}

TEST_F(TranslationPaneModelTest, ModelRowsCarryDisplayNamesSizesAndTheChosenModel)
{
    setDeveloperView(true, true);
    chooseBackend(u"gemma4-e2b-4bit"_qs);
    jobs.apply([](TranslationJobController::Published& published) {
        published.availableModels = {u"gemma4-e2b-4bit"_qs, u"gemma4-e4b-4bit"_qs, u"my-server-model"_qs};
        // Sizes are shown in decimal units: 1073741824 bytes is about 1.07 GB, shown as 1.1 GB,
        // and 943718400 is 943.7 MB, shown as 944 MB. Units of 1024 would give 1.0 GB and 900 MB.
        // The third model is left without a size.
        published.modelSizes = {{u"gemma4-e2b-4bit"_qs, 1073741824LL}, {u"gemma4-e4b-4bit"_qs, 943718400LL}};
    });
    const QVariantMap first = modelRow(u"gemma4-e2b-4bit"_qs);
    EXPECT_EQ(first.value(u"title"_qs).toString(), BuiltinModels::displayName(BuiltinModel::gemma4E2B4Bit));
    EXPECT_EQ(first.value(u"sizeLine"_qs).toString(), u"Pinned local snapshot · 1.1 GB"_qs);
    EXPECT_TRUE(first.value(u"selected"_qs).toBool());
    const QVariantMap second = modelRow(u"gemma4-e4b-4bit"_qs);
    EXPECT_EQ(second.value(u"sizeLine"_qs).toString(), u"Pinned local snapshot · 944 MB"_qs);
    EXPECT_FALSE(second.value(u"selected"_qs).toBool());
    // Not a built-in id: listed under its id, and without a size no line.
    const QVariantMap other = modelRow(u"my-server-model"_qs);
    // Also proves that the row exists, without which the empty size line below would mean nothing.
    EXPECT_EQ(other.value(u"title"_qs).toString(), u"my-server-model"_qs);
    EXPECT_TRUE(other.value(u"sizeLine"_qs).toString().isEmpty());
}

TEST_F(TranslationPaneModelTest, AppearingRefreshesTheModelListWithoutHoldingTheCall)
{
    ASSERT_TRUE(jobs.availableModels().isEmpty());
    pane().appeared();
    // Still empty right after the call: the refreshed list lands later, while the event loop
    // turns.
    EXPECT_TRUE(jobs.availableModels().isEmpty());
    ASSERT_TRUE(QM_PUMP_UNTIL(!jobs.availableModels().isEmpty()));
    EXPECT_TRUE(pane().hasServer());
}

TEST_F(TranslationPaneModelTest, TheToolConvertsInPlaceAndCopiesWhatItHolds)
{
    EXPECT_FALSE(pane().canTransliterate());
    pane().setTranslitInput(u"Щука"_qs);
    EXPECT_TRUE(pane().canTransliterate());
    pane().convertTransliteration();
    // Conversion to Latin is the direction a new pane starts with. "Щ" becomes "Shch", and the
    // result replaces the input.
    EXPECT_EQ(pane().translitInput(), u"Shchuka"_qs);
    pane().setTranslitToLatin(false);
    pane().convertTransliteration();
    // The previous output, "Shchuka", was the input here. "Shch" goes back to one letter, and the
    // word comes back in lower case.
    EXPECT_EQ(pane().translitInput(), u"щука"_qs);
    pane().copyTransliteration();
    EXPECT_EQ(copied, QStringList{u"щука"_qs});
}

} // namespace
} // namespace qm::test
