// SPDX-License-Identifier: GPL-3.0-or-later
#include "HotkeysPaneModel.h"

#include "core/settings/AppSettings.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "services/listen/ChordBinding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Slot = HotkeysPaneModel::ChordSlot;
using Hold = HotkeysPaneModel::ChordHold;

// Rows are compared by their whole English text, so a changed wording in the pane has to be
// changed here too.
const QString bound = QStringLiteral("Bound globally");
const QString disabled = QStringLiteral("Disabled — pick at least one modifier");
const QString clash = QStringLiteral("Same chord as another Quillmarsh action");
const QString shiftOnly = QStringLiteral("Add Ctrl, Alt or Super — this would steal normal typing");
const QString assistantOff = QStringLiteral("Not bound — the assistant is off");
const QString refused = QStringLiteral("Could not bind — chord already in use by the system or another app");
const QString notRunning = QStringLiteral("Could not bind — this action is not running yet");

// A pane over an in-memory store whose owners answer what the test sets and
// note each call; the owners named in `missing` are not there at all.
struct PaneFixture {
    // A missing owner leaves its callback empty instead of answering notRunning, so the model's
    // own handling of an absent owner is what gets tested.
    explicit PaneFixture(const QStringList& missing = {})
    {
        HotkeysPaneModel::Owners owners;
        if (!missing.contains(u"listen"_qs))
            owners.listen = [this] { return answer(QStringLiteral("listen")); };
        if (!missing.contains(u"ask"_qs))
            owners.ask = [this] { return answer(QStringLiteral("ask")); };
        if (!missing.contains(u"captions"_qs))
            owners.captions = [this] { return answer(QStringLiteral("captions")); };
        // Built last, once every member the callbacks use exists. As the last member it is also
        // destroyed first, before the settings it was given. The callbacks hold this fixture's
        // address, so it must not be moved.
        model = std::make_unique<HotkeysPaneModel>(settings, std::move(owners));
    }

    Hold answer(const QString& owner)
    {
        calls.append(owner);
        // An owner without an entry reports held, so a test lists just the exceptions.
        return answers.value(owner, Hold::held);
    }
    // Texts in the order Listen, Ask, Captions, which the expected lists follow.
    QStringList statuses() const
    {
        return {model->chordStatus(Slot::listen).text, model->chordStatus(Slot::ask).text,
                model->chordStatus(Slot::captions).text};
    }
    QVariantMap row(int slot) const { return model->chords().at(slot).toMap(); }
    // Collects the labels of the toggles shown as on, in the order the row lists them, so a
    // comparison checks their order as well as their state.
    QStringList modifiersOn(int slot) const
    {
        QStringList on;
        for (const QVariant& toggle : row(slot).value(QStringLiteral("modifiers")).toList())
            if (toggle.toMap().value(QStringLiteral("on")).toBool())
                on.append(toggle.toMap().value(QStringLiteral("label")).toString());
        return on;
    }

    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    // Takes references to the two stores above, so it has to be declared after them.
    AppSettings settings{defaults, keychain};
    QHash<QString, Hold> answers;
    QStringList calls;
    std::unique_ptr<HotkeysPaneModel> model;
};

// One full binding round. Comparing calls with this list shows that no owner was skipped, that
// they were asked in this order and that the round ran once.
const QStringList everyOwner{QStringLiteral("listen"), QStringLiteral("ask"), QStringLiteral("captions")};

TEST(HotkeysPaneModelTest, DefaultsShowCtrlAltShiftWithLSpaceAndCAllBoundAndTheFirstRowBindsOnce)
{
    PaneFixture pane;
    EXPECT_EQ(pane.statuses(), QStringList(3, bound)) << "before any registration every row reads bound";
    const QStringList keys{QStringLiteral("L"), QStringLiteral("Space"), QStringLiteral("C")};
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(pane.modifiersOn(slot), (QStringList{u"Ctrl"_qs, u"Alt"_qs, u"Shift"_qs}));
        EXPECT_EQ(pane.row(slot).value(QStringLiteral("keyLabel")).toString(), keys[slot]);
        EXPECT_EQ(pane.row(slot).value(QStringLiteral("statusTone")).toInt(),
                  static_cast<int>(QuillmarshStatusTone::Success));
    }
    EXPECT_EQ(pane.row(0).value(QStringLiteral("keyAccessibleName")).toString(), u"Listen Mode key"_qs);

    // Stands for three rows coming into view. The first call asks the owners and keeps their
    // answers; the next two find them and ask nobody. Without that guard calls would hold nine
    // entries instead of three.
    pane.model->refreshIfEmpty();
    pane.model->refreshIfEmpty();
    pane.model->refreshIfEmpty();
    EXPECT_EQ(pane.calls, everyOwner) << "the owners in order, once for the three rows";
    EXPECT_EQ(pane.statuses(), QStringList(3, bound));
}

TEST(HotkeysPaneModelTest, TheStatusRulesTakeTheFirstThatApplies)
{
    // Modifiers first, then the key: {7, 37} is modifier bits 7 with key code 37. The reset test
    // further down writes its pairs the other way round.
    struct Chord {
        qint64 mods;
        qint64 key;
    };
    struct Case {
        const char* name;
        Chord listen, ask, captions;
        bool assistant;
        QHash<QString, Hold> answers;
        QStringList expected;
        QStringList missing; // owners that are not there
    };
    // The default chords: 7 is the bits of Ctrl, Alt and Shift together, and 37, 49 and 8 are the
    // codes of L, Space and C.
    const Chord listen{7, 37}, ask{7, 49}, captions{7, 8};
    // Some rows test one rule, others set two against each other to fix their order. With {4, 37}
    // on both Listen and Captions, Shift alone and a clash both apply, and the clash wins. Having
    // no modifiers comes before a clash, a clash before the assistant being off, and that in turn
    // before a refusal or an absent owner.
    const Case cases[] = {
        {"all modifiers off", {0, 37}, ask, captions, true, {}, {disabled, bound, bound}},
        {"two switched off with the same key do not clash", {0, 37}, ask, {0, 37}, true, {}, {disabled, bound, disabled}},
        {"Shift alone", {4, 37}, ask, captions, true, {}, {shiftOnly, bound, bound}},
        {"Super alone is fine", {8, 37}, ask, captions, true, {}, {bound, bound, bound}},
        {"captions given Listen's chord", listen, ask, listen, true, {}, {clash, bound, clash}},
        {"a clash comes before the assistant being off", listen, listen, captions, false, {}, {clash, clash, bound}},
        {"a clash comes before Shift alone", {4, 37}, ask, {4, 37}, true, {}, {clash, bound, clash}},
        {"assistant off, unique chord", listen, ask, captions, false, {}, {bound, assistantOff, bound}},
        {"refused by the system", listen, ask, captions, true, {{u"ask"_qs, Hold::refused}}, {bound, refused, bound}},
        {"refused while off reads off", listen, ask, captions, false, {{u"ask"_qs, Hold::refused}},
         {bound, assistantOff, bound}},
        {"a refused Shift chord keeps its warning", {4, 37}, ask, captions, true, {{u"listen"_qs, Hold::refused}},
         {shiftOnly, bound, bound}},
        // Nothing holds a chord whose feature is not running: never "bound".
        {"the Ask bar not installed yet", listen, ask, captions, true, {{u"ask"_qs, Hold::notRunning}},
         {bound, notRunning, bound}},
        {"owners that are not there", listen, ask, captions, true, {}, {notRunning, bound, notRunning},
         {u"listen"_qs, u"captions"_qs}},
        {"no owner while the assistant is off reads off", listen, ask, captions, false, {}, {bound, assistantOff, bound},
         {u"ask"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pane for each row, because the model keeps its binding results and a reused one
        // would not ask the owners again.
        PaneFixture pane(c.missing);
        pane.settings.setListenHotkeyMods(c.listen.mods);
        pane.settings.setListenHotkeyKey(c.listen.key);
        pane.settings.setAskHotkeyMods(c.ask.mods);
        pane.settings.setAskHotkeyKey(c.ask.key);
        pane.settings.setCaptionsHotkeyMods(c.captions.mods);
        pane.settings.setCaptionsHotkeyKey(c.captions.key);
        pane.settings.setAssistantEnabled(c.assistant);
        // The answers have to be in place before the refresh, which is when the owners are asked;
        // set later, they would leave the default held in the results.
        pane.answers = c.answers;
        pane.model->refreshIfEmpty();
        EXPECT_EQ(pane.statuses(), c.expected);
        EXPECT_EQ(pane.model->assistantOn(), c.assistant);
    }
}

TEST(HotkeysPaneModelTest, TogglesAndKeysAreStoredAtOnceAndEveryChangeBindsAllThree)
{
    PaneFixture pane;
    // Captions now has Listen's key 37 and the same default modifiers. The settings are written
    // directly, which binds nothing, yet both rows read as a clash, since that is worked out from
    // the stored chords and not from binding results.
    pane.settings.setCaptionsHotkeyKey(37);
    EXPECT_EQ(pane.statuses(), (QStringList{clash, bound, clash}));
    // The second argument is a position in the key menu, not a key code: choice 13 stores code 40.
    // Slot 2 is Captions.
    pane.model->chooseKey(2, 13); // K
    EXPECT_EQ(pane.settings.captionsHotkeyKey(), 40);
    EXPECT_EQ(pane.statuses(), QStringList(3, bound)) << "changing one clears both";
    EXPECT_EQ(pane.calls, everyOwner);

    pane.calls.clear();
    // The model does not skip a choice equal to the stored one, so picking the same key works as
    // another try at binding.
    pane.model->chooseKey(2, 13);
    EXPECT_EQ(pane.calls, everyOwner) << "the same key again still binds again";

    // Each call flips one bit: 7 without 1 is 6, and without 2 it is 4, which is Shift alone.
    // Below, taking 4 away leaves 0 and adding 8 gives 8.
    pane.model->toggleModifier(0, 1);
    pane.model->toggleModifier(0, 2);
    EXPECT_EQ(pane.settings.listenHotkeyMods(), 4);
    EXPECT_EQ(pane.modifiersOn(0), QStringList{u"Shift"_qs});
    pane.model->toggleModifier(0, 4);
    EXPECT_EQ(pane.settings.listenHotkeyMods(), 0) << "clearing the last bit stores 0";
    pane.model->toggleModifier(0, 8);
    EXPECT_EQ(pane.settings.listenHotkeyMods(), 8);
    // The repeated key made one round of three calls and the four toggles made three each: 3 + 12
    // = 15.
    EXPECT_EQ(pane.calls.size(), 3 + 4 * 3);

    // Out-of-range rows, bits and keys are ignored.
    pane.calls.clear();
    // Row 3 is past the last row, 16 is no modifier's bit, and 3 is two bits at once, which a
    // toggle does not take. Menu position 24 and row -1 are out of range as well.
    pane.model->toggleModifier(3, 1);
    pane.model->toggleModifier(0, 16);
    pane.model->toggleModifier(0, 3);
    pane.model->chooseKey(0, 24);
    pane.model->chooseKey(-1, 0);
    // An ignored call must not start a binding round either, so no owner is asked and the chord
    // stays as the toggles above left it.
    EXPECT_TRUE(pane.calls.isEmpty());
    EXPECT_EQ(pane.settings.listenHotkeyMods(), 8);
    EXPECT_EQ(pane.settings.listenHotkeyKey(), 37);
}

TEST(HotkeysPaneModelTest, TheOwnersLeaveASwitchedOffChordUnboundAndRefuseShiftAlone)
{
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    // A real chord object takes the place of the canned answers used above, so this test checks
    // that the binding rules and the row texts agree.
    GlobalChordHotkey listenChord;
    HotkeysPaneModel::Owners owners;
    // Listen is the one owner given. Its true or false becomes held or refused; notRunning does
    // not come from here but from the model, for an owner that is absent. The captured locals are
    // declared before the model and so outlive it.
    owners.listen = [&] {
        return bindSettingsChord(listenChord, settings.listenHotkeyKey(), settings.listenHotkeyMods(), [] {})
                   ? Hold::held
                   : Hold::refused;
    };
    HotkeysPaneModel model(settings, std::move(owners));

    // Starts from bit 1 alone, so the toggle below clears it and the owner is asked to bind a
    // chord with modifiers 0.
    settings.setListenHotkeyMods(1);
    model.toggleModifier(0, 1);
    EXPECT_EQ(model.chordStatus(Slot::listen).text, disabled);
    // The row reads disabled although the owner's result is held, because the check for modifiers
    // comes before any look at that result.
    EXPECT_EQ(model.bindOK().value(u"listen"_qs), Hold::held) << "nothing to register counts as bound";

    // Adding bit 4 to 0 leaves Shift alone. The owner refuses it, and the row shows the Shift
    // warning rather than the refusal, since that rule is looked at first.
    model.toggleModifier(0, 4);
    EXPECT_EQ(model.chordStatus(Slot::listen).text, shiftOnly);
    EXPECT_EQ(model.bindOK().value(u"listen"_qs), Hold::refused) << "Shift alone is never grabbed";
    EXPECT_EQ(model.bindOK().value(u"ask"_qs), Hold::notRunning) << "an owner that is not there holds nothing";
}

TEST(HotkeysPaneModelTest, KeysOutsideTheMenuAndUnknownTriggersReadSafely)
{
    PaneFixture pane;
    // Code 0 is a stored key like any other, not a sign for no key. With no menu entry for it, the
    // label is built from the code itself.
    pane.settings.setAskHotkeyKey(0);
    EXPECT_EQ(pane.row(1).value(QStringLiteral("keyLabel")).toString(), u"key#0"_qs);
    EXPECT_EQ(pane.row(1).value(QStringLiteral("keyIndex")).toInt(), -1) << "no menu item is checked";
    EXPECT_EQ(pane.row(0).value(QStringLiteral("keyIndex")).toInt(), 4) << "L is the fifth choice";

    // Collects every selected chip instead of stopping at the first, so the checks also fail when
    // two chips are selected or none is.
    const auto selectedLabel = [&] {
        QStringList selected;
        for (const QVariant& chip : pane.model->triggers())
            if (chip.toMap().value(QStringLiteral("selected")).toBool())
                selected.append(chip.toMap().value(QStringLiteral("label")).toString());
        return selected;
    };
    EXPECT_EQ(pane.model->triggers().size(), 4) << "X sends no Fn: no Fn chip";
    // An unknown text, a trigger without a chip here, and the stored name that belongs to Right
    // Super all have to select the same chip.
    for (const char* raw : {"x", "fn", "rightCommand"}) {
        SCOPED_TRACE(raw);
        pane.settings.setHotkeyModifierRaw(QString::fromLatin1(raw));
        EXPECT_EQ(selectedLabel(), QStringList{u"Right Super"_qs});
    }
    QSignalSpy announced(&pane.settings, &AppSettings::objectWillChange);
    // Positions start at 0, so 3 is the last of the four chips and 4 is the first one past the
    // end.
    pane.model->selectTrigger(3);
    EXPECT_EQ(pane.settings.hotkeyModifierRaw(), u"rightControl"_qs);
    EXPECT_EQ(selectedLabel(), QStringList{u"Right Ctrl"_qs});
    EXPECT_GE(announced.count(), 1);
    pane.model->selectTrigger(4);
    EXPECT_EQ(pane.settings.hotkeyModifierRaw(), u"rightControl"_qs) << "no fifth chip";
    EXPECT_TRUE(pane.calls.isEmpty()) << "the trigger key binds no chord";
}

TEST(HotkeysPaneModelTest, ResetRestoresEveryBindingBindsAgainAndReloadsTheEditor)
{
    PaneFixture pane;
    // The editor is put on show before the settings change, so the reset has to bring a shown
    // editor up to date and not just fill one that opens later.
    pane.model->translateEditor()->viewShown();
    // Every value is moved off its default, so a binding the reset leaves out shows up in the
    // checks below.
    pane.settings.setHotkeyModifierRaw(u"rightAlt"_qs);
    pane.settings.setListenHotkeyKey(40);
    pane.settings.setListenHotkeyMods(4);
    pane.settings.setAskHotkeyKey(0);
    pane.settings.setAskHotkeyMods(0);
    pane.settings.setCaptionsHotkeyKey(37);
    pane.settings.setCaptionsHotkeyMods(8);
    pane.settings.setTranslateHotkeyMapJSON(u"{}"_qs);
    // A Spanish reader dictating with detection: no letter translates into Spanish.
    pane.settings.setUiLanguageRaw(u"es"_qs);
    EXPECT_TRUE(pane.model->translateEditor()->isEmpty());
    QSignalSpy changed(pane.model.get(), &HotkeysPaneModel::changed);

    pane.model->resetToDefaults();

    EXPECT_EQ(pane.settings.hotkeyModifierRaw(), u"rightCommand"_qs);
    // Key first, then modifiers: {37, 7} is L with Ctrl, Alt and Shift.
    const QList<std::pair<qint64, qint64>> chords{{pane.settings.listenHotkeyKey(), pane.settings.listenHotkeyMods()},
                                                  {pane.settings.askHotkeyKey(), pane.settings.askHotkeyMods()},
                                                  {pane.settings.captionsHotkeyKey(), pane.settings.captionsHotkeyMods()}};
    EXPECT_EQ(chords, (QList<std::pair<qint64, qint64>>{{37, 7}, {49, 7}, {8, 7}}));
    // Parsed before comparing, so spacing and the order of entries in the stored text do not
    // matter.
    const QJsonObject map = QJsonDocument::fromJson(pane.settings.translateHotkeyMapJSON().toUtf8()).object();
    EXPECT_EQ(map, (QJsonObject{{u"M"_qs, u"en"_qs}, {u"N"_qs, u"ru"_qs}}));
    EXPECT_EQ(pane.calls, everyOwner);
    EXPECT_EQ(pane.statuses(), QStringList(3, bound));
    EXPECT_GE(changed.count(), 1);
    // Stops on a wrong size, as the two reads after it index the list.
    ASSERT_EQ(pane.model->translateEditor()->bindings().size(), 2) << "the editor shows the restored letters";
    EXPECT_EQ(pane.model->translateEditor()->bindings()[0].letter, u"M"_qs);
    EXPECT_EQ(pane.model->translateEditor()->bindings()[1].lang, u"ru"_qs);
}

} // namespace
} // namespace qm
