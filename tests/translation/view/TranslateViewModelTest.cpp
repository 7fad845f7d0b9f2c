// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/WorkspaceFixture.h"

#include "translation/view/EngineChoicesModel.h"
#include "translation/view/FilesPanelModel.h"

#include <QSignalSpy>

#include <functional>

namespace qm::test {
namespace {

// The stored mode opens files mode only for exactly "files".
TEST_F(WorkspaceTest, TheStoredModeOpensFilesModeOnlyForFiles)
{
    // An empty optional stands for a key that was never stored. It is a case apart from a stored
    // empty text, which has its own row below.
    struct Case {
        std::optional<QString> stored;
        bool filesMode;
    };
    // Only the second row opens files mode. "Files" differs in one capital and "books" is an
    // unknown word, so a match that ignored case or took any stored text would fail here.
    for (const Case& c : {Case{std::nullopt, false}, Case{u"files"_qs, true}, Case{u"text"_qs, false},
                          Case{u""_qs, false}, Case{u"Files"_qs, false}, Case{u"books"_qs, false}}) {
        SCOPED_TRACE(c.stored.value_or(u"(none)"_qs).toStdString());
        if (c.stored)
            SettingsKeys::translateWorkspaceModeRaw.write(defaults, *c.stored);
        else
            SettingsKeys::translateWorkspaceModeRaw.remove(defaults);
        // The next workspace() call builds a new view model, so each row tests a workspace opened
        // on this stored value, not a change seen by the one of the row before. The reset
        // therefore has to follow the write above.
        model.reset();
        EXPECT_EQ(workspace().filesMode(), c.filesMode);
        // Reading never rewrites the stored text.
        EXPECT_EQ(SettingsKeys::translateWorkspaceModeRaw.stored(defaults), c.stored);
    }
}

// A selection takes effect in three places: filesMode(), the stored text and the settingsChanged
// signal. The signal may arrive through the event loop, so it is waited for and not read at once.
TEST_F(WorkspaceTest, SelectingAModeStoresItAndIsAnnounced)
{
    // A spy records only what is emitted after it is made, so it has to exist before the first
    // selection.
    QSignalSpy spy(&workspace(), &TranslateViewModel::settingsChanged);
    workspace().selectMode(u"files"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace().filesMode()));
    EXPECT_EQ(SettingsKeys::translateWorkspaceModeRaw.read(defaults), u"files"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!spy.isEmpty()));
    // Nothing pumps events between this call and the check, so the way back to text mode must be
    // complete when selectMode returns.
    workspace().selectMode(u"text"_qs);
    EXPECT_FALSE(workspace().filesMode());
}

// A drop takes local files once by path, turns to files mode even for a
// duplicate, and ignores web addresses.
TEST_F(WorkspaceTest, DroppedFilesJoinTheDraftOnceAndWebAddressesAreIgnored)
{
    const QUrl notes = QUrl::fromLocalFile(file(u"docs/notes.txt"_qs));
    const QUrl book = QUrl::fromLocalFile(file(u"docs/book.epub"_qs));
    // A drop that holds nothing but a web address leaves everything as it was: the mode does not
    // turn and the draft stays empty.
    workspace().addDroppedUrls({QUrl(u"https://example.com/page.txt"_qs)});
    EXPECT_FALSE(workspace().filesMode());
    EXPECT_TRUE(jobs.draftFiles().isEmpty());

    workspace().addDroppedUrls({notes});
    EXPECT_TRUE(workspace().filesMode());
    // Files mode is still on from the drop before. Without going back to text mode, the check
    // after the next drop would pass even if that drop turned nothing.
    workspace().selectMode(u"text"_qs);
    // One drop mixes a file already in the draft, a web address and a new file. The draft ends as
    // notes, then book: the duplicate keeps its first place and the address is left out without
    // stopping the file after it.
    workspace().addDroppedUrls({notes, QUrl(u"https://example.com/x"_qs), book});
    EXPECT_TRUE(workspace().filesMode());
    EXPECT_EQ(jobs.draftFiles(), (QList<QUrl>{notes, book}));
}

// On appearing the quick target becomes the first output language by code
// that is not the text's language, else the reader's language, English or
// Spanish, whichever is not the text's; a chosen target stays. Text typed with
// detection counts as written in the reader's language.
TEST_F(WorkspaceTest, AppearingFillsAnEmptyQuickTarget)
{
    // `reader` is the interface language, `targets` the draft's output languages, and `before` and
    // `after` the quick target around appear(). An empty `before` means that no target was chosen.
    struct Case {
        const char* reader;
        QStringList targets;
        QString before;
        QString after;
    };
    // With reader "en", the targets fr and de give "de", first by code and not by position. With
    // no targets, "en" is the text's own language, so "es" is left. Readers "ru" and "es" both get
    // "en". From en and fr, "en" is skipped and "fr" taken. In the last row the chosen "es" stays
    // although the draft offers "fr".
    for (const Case& c : {Case{"en", {u"fr"_qs, u"de"_qs}, u""_qs, u"de"_qs}, Case{"en", {}, u""_qs, u"es"_qs},
                          Case{"ru", {}, u""_qs, u"en"_qs}, Case{"es", {}, u""_qs, u"en"_qs},
                          Case{"en", {u"en"_qs, u"fr"_qs}, u""_qs, u"fr"_qs},
                          Case{"en", {u"fr"_qs}, u"es"_qs, u"es"_qs}}) {
        SCOPED_TRACE(c.reader);
        // The interface language is read from the standard defaults, not from the test's own
        // `defaults`. It is set before the new view model is built.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(c.reader));
        model.reset();
        jobs.setDraftTargets(c.targets);
        // An empty `before` skips the call, so the target is one nobody has chosen, not one set to
        // an empty text.
        if (!c.before.isEmpty())
            workspace().quick()->chooseQuickTarget(c.before);
        // This check comes before appear() on purpose: building the view model and setting the
        // draft's targets must not fill the quick target by themselves.
        EXPECT_EQ(workspace().quick()->quickTarget(), c.before);
        workspace().appear();
        EXPECT_EQ(workspace().quick()->quickTarget(), c.after);
    }
    // The standard defaults outlive this test, and other tests compare English texts, so the last
    // row's language must not stay behind.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

// A model change to a Qwen3 one turns extra reasoning off; a first choice or
// any other change leaves it.
TEST_F(WorkspaceTest, ChangingTheModelToQwen3TurnsExtraReasoningOff)
{
    // An empty `from` means that no server was published before the choice. `thinkingAfter` is the
    // switch after the change, having been on before it.
    struct Case {
        std::optional<QString> from;
        QString to;
        bool thinkingAfter;
    };
    // Only the middle row, from a Gemma model to a Qwen3 one, turns the switch off. The first row
    // has no earlier model, so it counts as a first choice, and the last one leaves Qwen3 for
    // another model.
    for (const Case& c : {Case{std::nullopt, u"Qwen3-8B"_qs, true}, Case{u"gemma-3-12b"_qs, u"Qwen3-8B"_qs, false},
                          Case{u"qwen3-4b"_qs, u"gemma-3-12b"_qs, true}}) {
        SCOPED_TRACE(c.to.toStdString());
        model.reset();
        // The starting server is published while no workspace exists. The view model built on the
        // next line finds it as its starting state, so the only model change it sees is the one by
        // chooseBackend.
        jobs.apply([&](TranslationJobController::Published& published) {
            published.server = c.from ? std::optional(TranslationEngine::builtInServer(*c.from)) : std::nullopt;
        });
        // The switch is turned on in each row because the middle row leaves it off. An "off"
        // afterwards can then come only from the change of model.
        workspace().options()->setThinkingEnabled(true);
        chooseBackend(c.to);
        EXPECT_EQ(workspace().options()->thinkingEnabled(), c.thinkingAfter);
    }
}

// The presets write three settings; the current one is worked out from them.
TEST_F(WorkspaceTest, PresetsFollowTheirThreeSettings)
{
    // The test has written nothing yet, so this is the preset that the starting values of the
    // three settings add up to.
    EXPECT_EQ(workspace().options()->currentPresetRaw(), u"book"_qs);
    EXPECT_EQ(workspace().options()->presetTitleText(), u"Book"_qs);
    EXPECT_EQ(workspace().options()->presetDescriptionText(), u"fast, consistent names and terms — best for long books"_qs);
    EXPECT_FALSE(workspace().options()->showQualityCard());

    workspace().options()->applyPreset(u"literary"_qs);
    EXPECT_TRUE(SettingsKeys::translateThinking.read(defaults));
    EXPECT_EQ(SettingsKeys::translateStyleRaw.read(defaults), u"literary"_qs);
    EXPECT_TRUE(SettingsKeys::bookContextChain.read(defaults));
    EXPECT_EQ(workspace().options()->presetTitleText(), u"Literary"_qs);

    // The draft preset keeps the book context off. Turning it on gives a mix that equals no
    // preset.
    workspace().options()->applyPreset(u"draft"_qs);
    EXPECT_EQ(workspace().options()->currentPresetRaw(), u"draft"_qs);
    EXPECT_FALSE(workspace().options()->bookContext());
    workspace().options()->setBookContext(true);
    // An empty raw value means "no preset". The title then falls back to Custom and the quality
    // card appears, which stayed hidden for the book preset above.
    EXPECT_EQ(workspace().options()->currentPresetRaw(), QString());
    EXPECT_EQ(workspace().options()->presetTitleText(), u"Custom"_qs);
    EXPECT_EQ(workspace().options()->presetDescriptionText(), u"custom — your own mix of style, quality and glossary settings"_qs);
    EXPECT_TRUE(workspace().options()->showQualityCard());

    // Reasoning on with the natural style and the glossary is no preset either.
    workspace().options()->applyPreset(u"book"_qs);
    // The book preset has reasoning off, so this one switch is enough to leave it.
    workspace().options()->setThinkingEnabled(true);
    EXPECT_EQ(workspace().options()->currentPresetRaw(), QString());
    // Reasoning was turned on just before. If "Book" were matched without regard to case, the
    // preset would turn it off again and the next check would fail.
    workspace().options()->applyPreset(u"Book"_qs); // not a raw value: nothing changes
    EXPECT_TRUE(workspace().options()->thinkingEnabled());
}

// An unknown style is handled on both sides: reading falls back to natural without touching the
// stored text, and the setter refuses a value that is no style.
TEST_F(WorkspaceTest, AStoredStyleThatIsNoStyleReadsAsNatural)
{
    SettingsKeys::translateStyleRaw.write(defaults, u"poetic"_qs);
    EXPECT_EQ(workspace().options()->styleRaw(), u"natural"_qs);
    // The stored text is still "poetic" afterwards, so the refused value was not written, nor was
    // the natural fallback put in its place.
    workspace().options()->setStyleRaw(u"flowery"_qs);
    EXPECT_EQ(SettingsKeys::translateStyleRaw.read(defaults), u"poetic"_qs);
    workspace().options()->setStyleRaw(u"literal"_qs);
    EXPECT_EQ(workspace().options()->styleRaw(), u"literal"_qs);
    EXPECT_EQ(workspace().options()->styleDescriptionText(), u"word-for-word, preserves source structure"_qs);
}

// Every stored setting the options show announces itself there when it
// changes behind the view (another window, a preset), so the bound rows redraw.
TEST_F(WorkspaceTest, TheOptionsAnnounceEachSettingTheyShow)
{
    // This builds the view model before the first write, so it is there to notice every change.
    // The reference holds for the whole test because the model is not reset in it.
    TranslationOptionsModel& options = *workspace().options();
    // The writes go to the stored keys and pass by setters such as setThinkingEnabled. An
    // announcement can therefore come only from the options watching the storage.
    const std::function<void()> changes[] = {
        [&] { SettingsKeys::translateThinking.write(defaults, true); },
        [&] { SettingsKeys::translateStyleRaw.write(defaults, u"literal"_qs); },
        [&] { SettingsKeys::bookContextChain.write(defaults, false); },
        [&] { SettingsKeys::preserveOriginalFormat.write(defaults, false); },
        [&] { SettingsKeys::preserveCodeSwitching.write(defaults, true); },
        [&] { SettingsKeys::developerMode.write(defaults, true); },
        [&] { SettingsKeys::showModelNames.write(defaults, true); },
    };
    // The functions have no name to print, so a failure is traced by position, counted from 0: 2
    // is bookContextChain.
    int index = 0;
    for (const std::function<void()>& change : changes) {
        SCOPED_TRACE(index++);
        // New spies start empty, so signals already received for an earlier setting cannot satisfy
        // the wait for this one.
        QSignalSpy settings(&options, &TranslationOptionsModel::settingsChanged);
        QSignalSpy texts(&options, &TranslationOptionsModel::textsChanged);
        change();
        // Both signals are needed, one for the settings and one for the composed texts. They need
        // not arrive together, so the wait goes on until each has come at least once.
        EXPECT_TRUE(QM_PUMP_UNTIL(!settings.isEmpty() && !texts.isEmpty()));
    }
    EXPECT_EQ(options.styleRaw(), u"literal"_qs);
    EXPECT_EQ(options.codeSwitchStateLine(), u"on · protects Latin-script jargon in non-Latin source text"_qs);
}

// The extra reasoning row's four states follow the backend and the switch.
TEST_F(WorkspaceTest, TheExtraReasoningRowFollowsTheBackendAndTheSwitch)
{
    // `backend` is the model in use, or none, and `requested` is the stored switch. The three
    // texts are what the row shows for that pair.
    struct Case {
        std::optional<QString> backend;
        bool requested;
        const char* state;
        const char* tip;
        const char* value;
    };
    // The request counts only where the model can reason. It is on in the first two rows and still
    // reads "not available", with no backend as with Gemma. For Qwen3 the request decides between
    // off and "on for pasted text only", while DeepSeek-R1 is not limited to pasted text.
    const Case cases[] = {
        {std::nullopt, true, "not available", "Not available with the current translation model", "Not available"},
        {u"gemma4-e2b-4bit"_qs, true, "not available", "Not available with the current translation model",
         "Not available"},
        {u"Qwen3-8B"_qs, false, "off · fast and reliable",
         "Extra reasoning for pasted text only — files, folders and books always translate straight away", "Off"},
        {u"Qwen3-8B"_qs, true, "on for pasted text only",
         "Extra reasoning for pasted text only — files, folders and books always translate straight away", "On"},
        {u"DeepSeek-R1"_qs, true, "on · slower, higher quality", "Extra reasoning (slower, higher quality)", "On"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The view model is not rebuilt between rows, so the texts must follow a server that
        // changes under an open workspace.
        jobs.apply([&](TranslationJobController::Published& published) {
            published.server = c.backend ? std::optional(TranslationEngine::builtInServer(*c.backend)) : std::nullopt;
        });
        // The switch is set after the backend because a change to a Qwen3 model can turn it off.
        // In the other order the row might not test the request it names.
        workspace().options()->setThinkingEnabled(c.requested);
        EXPECT_EQ(workspace().options()->reasoningState(), QString::fromUtf8(c.state));
        EXPECT_EQ(workspace().options()->reasoningToolTip(), QString::fromUtf8(c.tip));
        EXPECT_EQ(workspace().options()->reasoningAccessibleValue(), QString::fromUtf8(c.value));
        // The switch shows the stored request whatever the backend.
        EXPECT_EQ(workspace().options()->thinkingEnabled(), c.requested);
    }
}

// The engine menu lists the fitting models with tier and size, checks the one
// in use, and a Qwen3 pick turns reasoning off before the backend changes.
TEST_F(WorkspaceTest, TheEngineMenuListsFittingModelsAndAPickUsesOne)
{
    SettingsKeys::developerMode.write(defaults, true);
    SettingsKeys::showModelNames.write(defaults, true);
    EXPECT_TRUE(workspace().options()->showEngineRow());
    // No model has been picked yet, so the label reads "auto" even though the list below checks
    // the model in use.
    EXPECT_EQ(workspace().options()->engineMenuLabel(), u"auto"_qs);
    // The choices are filled in after appear(). The wait for four rows also guards the front()
    // call below, which must not run on an empty list.
    workspace().appear();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace().options()->engineChoices()->rowCount() == 4));
    // This is a copy of the row, so it stays valid if the list is filled again.
    const EngineChoicesModel::Choice first = workspace().options()->engineChoices()->choices().front();
    EXPECT_EQ(first.modelId, u"gemma4-e2b-4bit"_qs);
    EXPECT_EQ(first.title, u"Fast (gemma4-e2b-4bit) · 3.2 GB"_qs);
    EXPECT_TRUE(first.checked);

    // Reasoning is on before the pick, and no events are pumped before the check, so the switch
    // must be off by the time selectTranslationModel returns.
    workspace().options()->setThinkingEnabled(true);
    workspace().options()->selectTranslationModel(u"qwen3.8-27b-4bit"_qs);
    EXPECT_FALSE(workspace().options()->thinkingEnabled());
    // The pick is recorded as the language-model choice of the settings.
    EXPECT_EQ(SettingsKeys::adaptivePreferredLLMModelRaw.read(UserDefaults::standard()), u"qwen3.8-27b-4bit"_qs);
    // These keys are in the standard defaults and not in the test's own, so a pick left there
    // would still be the preferred model for later tests.
    SettingsKeys::adaptivePreferredLLMModelRaw.remove(UserDefaults::standard());
    SettingsKeys::adaptiveLLMManualOverride.remove(UserDefaults::standard());
}

// The document switches write their settings and their state lines follow.
TEST_F(WorkspaceTest, TheDocumentSwitchesWriteTheirSettings)
{
    EXPECT_EQ(workspace().options()->codeSwitchStateLine(), u"on · protects Latin-script jargon in non-Latin source text"_qs);
    workspace().options()->setPreserveOriginalFormat(false);
    workspace().options()->setPreserveCodeSwitching(false);
    EXPECT_FALSE(SettingsKeys::preserveOriginalFormat.read(defaults));
    EXPECT_EQ(workspace().options()->formatStateLine(), u"off · writes plain .txt next to the source"_qs);
    EXPECT_EQ(workspace().options()->codeSwitchStateLine(), u"off"_qs);
    // The glossary line follows the book context setting; there is no separate glossary switch
    // here.
    workspace().options()->setBookContext(false);
    EXPECT_EQ(workspace().options()->glossaryStateLine(), u"off · faster, each chunk independent"_qs);
}

// The language bar: pills, pane titles, swap and Clear.
TEST_F(WorkspaceTest, TheLanguageBarNamesLanguagesAndSwaps)
{
    EXPECT_EQ(workspace().quick()->sourcePillTitle(), u"Auto-detect"_qs);
    EXPECT_EQ(workspace().quick()->targetPillTitle(), u"—"_qs);
    EXPECT_EQ(workspace().quick()->inputPaneTitle(), u"Auto-detect · paste text"_qs);
    EXPECT_EQ(workspace().quick()->outputPaneTitle(), u"— · translation"_qs);
    // "Auto" is no language that could become the target, so a swap has nothing to work with.
    EXPECT_FALSE(workspace().quick()->swapEnabled());
    EXPECT_EQ(workspace().quick()->swapToolTip(), u"Pick a source language first to swap"_qs);
    EXPECT_FALSE(workspace().quick()->showClear());

    workspace().quick()->chooseQuickSource(u"en"_qs);
    // The tool tip depends on the source alone, the button on both sides: with a source but no
    // target the tip already reads "Swap languages" while the swap stays shut.
    EXPECT_FALSE(workspace().quick()->swapEnabled());
    EXPECT_EQ(workspace().quick()->swapToolTip(), u"Swap languages"_qs);
    // A code with no known name is shown in capitals, "xx" as "XX", so the title is never blank.
    workspace().quick()->chooseQuickTarget(u"xx"_qs);
    EXPECT_EQ(workspace().quick()->outputPaneTitle(), u"XX · translation"_qs);
    workspace().quick()->chooseQuickTarget(u"de"_qs);
    EXPECT_TRUE(workspace().quick()->swapEnabled());
    EXPECT_EQ(workspace().quick()->inputPaneTitle(), u"English"_qs);
    EXPECT_TRUE(workspace().quick()->quickTargetLanguages()->selected().contains(u"de"_qs));

    // Without a translation the input stays; with one it becomes the input.
    workspace().quick()->setQuickInput(u"Good morning"_qs);
    EXPECT_TRUE(workspace().quick()->showClear());
    // From en to de becomes de to en. No translation has run, so the output is empty and the typed
    // text stays where it is.
    workspace().quick()->swapQuickLanguages();
    EXPECT_EQ(workspace().quick()->quickSource(), u"de"_qs);
    EXPECT_EQ(workspace().quick()->quickTarget(), u"en"_qs);
    EXPECT_EQ(workspace().quick()->quickInput(), u"Good morning"_qs);

    // The method is called directly here, past the disabled button, so it has to refuse an
    // automatic source by itself.
    workspace().quick()->chooseQuickSource(u"auto"_qs);
    workspace().quick()->swapQuickLanguages();
    EXPECT_EQ(workspace().quick()->quickSource(), u"auto"_qs);
}

// The Translate button's title and tool tip name what is missing.
TEST_F(WorkspaceTest, TheTranslateButtonSaysWhatIsMissing)
{
    workspace().quick()->setQuickInput(u"Hello"_qs);
    EXPECT_FALSE(workspace().quick()->canQuickTranslate());
    EXPECT_EQ(workspace().quick()->quickTranslateTitle(), u"Translate"_qs);
    EXPECT_EQ(workspace().quick()->quickTranslateHelp(), u"Pick a language to translate into"_qs);
    workspace().quick()->chooseQuickTarget(u"de"_qs);
    // Blanks count as no text for translating but as content for Clear: the help asks for text
    // while Clear stays on offer.
    workspace().quick()->setQuickInput(u"  \n\t "_qs);
    EXPECT_FALSE(workspace().quick()->canQuickTranslate());
    EXPECT_EQ(workspace().quick()->quickTranslateHelp(), u"Paste or type some text first"_qs);
    EXPECT_TRUE(workspace().quick()->showClear());
    // The start is called although canQuickTranslate() is false. It must check this itself, so no
    // run begins and the engine gets no call.
    workspace().quick()->startQuickTranslation();
    EXPECT_FALSE(workspace().quick()->quickIsTranslating());
    EXPECT_EQ(chunked.calls(), 0);

    workspace().quick()->setQuickInput(u"Hello"_qs);
    EXPECT_TRUE(workspace().quick()->canQuickTranslate());
    EXPECT_EQ(workspace().quick()->quickTranslateTitle(), u"Translate → Deutsch"_qs);
    EXPECT_EQ(workspace().quick()->quickTranslateHelp(), u"Translate the pasted text into Deutsch"_qs);
}

// Speak source and translation go to the read-aloud with their languages; a
// second press while speaking stops it. Copy puts exactly the output there.
TEST_F(WorkspaceTest, ReadAloudAndCopyActOnTheirTexts)
{
    workspace().quick()->chooseQuickTarget(u"de"_qs);
    workspace().quick()->setQuickInput(u"Good morning"_qs);
    // The source is still detected, so the read-aloud gets an empty language, recorded as nothing
    // after the bar. Once "en" is chosen, the same text is recorded with "en".
    workspace().quick()->speakSource();
    EXPECT_TRUE(workspace().quick()->isSpeaking());
    // The source is being read, so this press only stops it. The calls below hold a stop and no
    // request to speak the translation.
    workspace().quick()->speakTranslation();
    EXPECT_FALSE(workspace().quick()->isSpeaking());
    workspace().quick()->chooseQuickSource(u"en"_qs);
    workspace().quick()->speakSource();
    EXPECT_EQ(speech.calls(),
              (QStringList{u"readAloud.speak(Good morning|)"_qs, u"readAloud.stop"_qs, u"readAloud.speak(Good morning|en)"_qs}));
    // No translation has run, so the output is empty. The copy still happens, once, with an empty
    // text.
    workspace().quick()->copyQuickResult();
    EXPECT_EQ(copied, QStringList{QString()});
}

// The files panel: choose, list, remove, targets.
TEST_F(WorkspaceTest, TheFilesPanelEditsTheDraft)
{
    FilesPanelModel& panel = *workspace().files();
    EXPECT_EQ(panel.countLine(), u"Documents, books and subtitles are supported"_qs);
    EXPECT_EQ(panel.chooseTitle(), u"Choose…"_qs);
    // Asking and answering are separate steps: these calls only record which dialog was wanted,
    // and files arrive later through the `chosen` signal.
    panel.chooseFiles();
    panel.chooseFolder();
    EXPECT_EQ(chooser.asked, (QStringList{u"files"_qs, u"folder"_qs}));
    EXPECT_TRUE(chooser.filters.first().contains(u"*.epub"_qs));
    const QUrl a = QUrl::fromLocalFile(file(u"a.txt"_qs));
    const QUrl b = QUrl::fromLocalFile(file(u"b.txt"_qs));
    const QUrl folderUrl = QUrl::fromLocalFile(folder.filePath(u"book"_qs));
    // The address itself does not say that it is a folder, so the directory is made on disk before
    // it is chosen and the list's folder flag is read.
    QDir().mkpath(folderUrl.toLocalFile());
    emit chooser.chosen({a, b});
    // The second choice repeats b. Four addresses come in and three are kept, in the order of
    // their first arrival, which the count line then shows.
    emit chooser.chosen({b, folderUrl});
    EXPECT_EQ(jobs.draftFiles(), (QList<QUrl>{a, b, folderUrl}));
    EXPECT_EQ(panel.countLine(), u"3 items selected"_qs);
    EXPECT_EQ(panel.chooseTitle(), u"Add more…"_qs);
    EXPECT_TRUE(panel.sources()->data(panel.sources()->index(2), DraftSourcesModel::IsFolderRole).toBool());
    panel.removeSource(b.toLocalFile());
    EXPECT_EQ(jobs.draftFiles(), (QList<QUrl>{a, folderUrl}));

    // An English draft starts with no output language: the reader picks one.
    EXPECT_EQ(panel.targetButtonTitle(), u"Choose languages…"_qs);
    // Targets are kept by code and not in the order of picking: fr and then de gives de, fr. A
    // second toggle of fr takes it out, so the chip at index 0 is de, named Deutsch in its label.
    panel.toggleTarget(u"fr"_qs);
    panel.toggleTarget(u"de"_qs);
    EXPECT_EQ(jobs.draftTargets(), (QStringList{u"de"_qs, u"fr"_qs}));
    panel.toggleTarget(u"fr"_qs);
    EXPECT_EQ(panel.targetChips()->data(panel.targetChips()->index(0), TargetChipsModel::RemoveLabelRole).toString(),
              u"Remove Deutsch from target languages"_qs);
    panel.clearTargets();
    EXPECT_EQ(panel.targetButtonTitle(), u"Choose languages…"_qs);
    panel.chooseSourceLanguage(u"de"_qs);
    EXPECT_EQ(panel.sourceLanguageTitle(), u"Deutsch"_qs);
    panel.clearSources();
    EXPECT_FALSE(panel.hasFiles());
}

// Composed texts follow the interface language.
TEST_F(WorkspaceTest, ComposedTextsFollowTheInterfaceLanguage)
{
    // Both spies are made before the language changes, because the wait below counts only signals
    // sent after that.
    QSignalSpy quickTexts(workspace().quick(), &QuickTextPanelModel::textsChanged);
    QSignalSpy optionTexts(workspace().options(), &TranslationOptionsModel::textsChanged);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!quickTexts.isEmpty() && !optionTexts.isEmpty()));
    EXPECT_EQ(workspace().quick()->sourcePillTitle(), u"Автоопределение"_qs);
    EXPECT_EQ(workspace().options()->presetTitleText(), u"Книга"_qs);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"es"_qs);
    // The spies already hold signals from the change to Russian, so waiting on them would end at
    // once. The wait is therefore for the Spanish text itself.
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace().quick()->sourcePillTitle() == u"Detección automática"_qs));
    // English is put back in the standard defaults, which outlive this test.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

} // namespace
} // namespace qm::test
