// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationStripModel.h"
#include "CitationFixtures.h"
#include "assistant/view/AssistantViewModule.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"

#include "support/EventLoop.h"
#include "base/WorkPool.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace qm::test {
namespace {

using Kind = AssistantRAGSource::Kind;

// Three citations as an answer saves them: a library transcript that still
// matches (with a time), a document that is gone (with a page and a time) and
// a saved excerpt of a source that cannot be compared.
struct ThreeCitations {
    AssistantCitationSourceInputs inputs;
    std::vector<AssistantRAGCitation> citations;

    ThreeCitations()
    {
        AssistantRAGCitation interview = citation(Kind::transcript, u"Harbour master interview"_qs);
        interview.resourceID = QUuid::createUuid();
        // Equal to the digest the library holds below, which makes this citation available and,
        // with an action set, openable.
        interview.contentDigest = u"d1"_qs;
        interview.location.startTimeSeconds = 62;
        // 95.5 seconds are cut to 1:35, so the chip shows 1:02–1:35.
        interview.location.endTimeSeconds = 95.5;
        inputs.libraryItemIDs.insert(*interview.resourceID);
        inputs.libraryItemDigests.insert(*interview.resourceID, u"d1"_qs);
        AssistantRAGCitation report = citation(Kind::document, u"Flood report\n2024.pdf"_qs);
        // Nothing exists at this path, so the real file check reports it missing and the source
        // reads unavailable.
        report.externalID = u"/nonexistent/quillmarsh/flood-report.pdf"_qs;
        report.contentDigest = u"d2"_qs;
        // Page and time are both set: the chip shows only the page, the inspector both.
        report.location.page = 3;
        report.location.startTimeSeconds = 12;
        report.excerpt = u"The river rose over the lower fields twice that spring, and the mill stood in water to its "
                         "door. Nobody remembered a flood like it since the bridge was built."_qs;
        AssistantRAGCitation notes = citation(Kind::other, QString());
        // The fixture fills in an excerpt, so it has to be emptied to bring up the inspector's
        // text for a missing one.
        notes.excerpt = QString();
        // The order matters, as ThreeChipsWithEachInspectorOpen describes its expectations row by
        // row.
        citations = {interview, report, notes};
    }
};

// The first parameter is the theme and the second the language. Both also go into the names of the
// saved pictures.
class AssistantCitationViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // Set before the test body runs, so the strip is built in the right language from the start.
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }

    // The strip under an answer, on the chat's canvas, with room above it
    // for the inspector.
    QQuickItem* load(ViewHarness& harness, AssistantCitationStripModel& model)
    {
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        // The theme goes into the harness's own defaults, unlike the language, which SetUp()
        // writes to the shared ones.
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* canvas = harness.loadSource(R"(
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Assistant

LiquidGlassAppBackground {
    id: canvas
    required property AssistantCitationStripModel stripModel
    property alias strip: strip
    width: 780
    height: 560
    AssistantCitationView {
        id: strip
        x: 20
        y: 480
        width: 740
        stripModel: canvas.stripModel
    }
}
)",
                                                {{u"stripModel"_qs, QVariant::fromValue(&model)}});
        // Null when the source did not load, so callers check the result and print the harness's
        // warnings as the reason.
        return canvas ? canvas->property("strip").value<QQuickItem*>() : nullptr;
    }

    // Saves a picture only when QM_RENDER_DIR names a folder, for example as
    // assistant-citations-available-dark-en.png. Otherwise it just lets the view settle, and it
    // never compares pictures.
    void keep(ViewHarness& harness, const QString& name)
    {
        harness.settle();
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            harness.grab().save(u"%1/assistant-citations-%2-%3-%4.png"_qs.arg(folder, name, theme(), language()));
        }
    }
};

TEST_P(AssistantCitationViewsTest, ThreeChipsWithEachInspectorOpen)
{
    ThreeCitations three;
    WorkPool work;
    AssistantCitationStripModel model;
    model.setWork(&work);
    // Does nothing, but without an action the inspector would not offer to open even an available
    // source.
    model.setOpenAction([](const AssistantRAGCitation&) {});
    model.setCitations(three.citations, 3);
    model.setInputs(three.inputs);
    // The document's state depends on its file check, so that has to be done before the view is
    // judged.
    ASSERT_TRUE(QM_PUMP_UNTIL(model.fileChecks().pending() == 0));
    ViewHarness harness;
    QQuickItem* strip = load(harness, model);
    ASSERT_NE(strip, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_THAT(shownTexts(strip), ::testing::Contains(localized(u"Sources"_qs)));
    // findNamed() gives the first chip. Its label has a time but no page, so it contains no
    // translated word and is the same in all languages.
    EXPECT_EQ(findNamed(strip, u"citationChip"_qs)->property("label").toString(),
              u"Harbour master interview · 1:02–1:35"_qs);

    // A chip reached from the keyboard shows its ring, and Space opens it.
    auto* chip = findNamed(strip, u"citationChip"_qs);
    // The focus reason matters: this check is about the ring for keyboard focus, so the focus has
    // to arrive as if by Tab.
    chip->forceActiveFocus(Qt::TabFocusReason);
    harness.settle();
    EXPECT_TRUE(findNamed(chip, u"focusRing"_qs)->isVisible());
    QTest::keyClick(&harness.window(), Qt::Key_Space);
    harness.settle();
    EXPECT_EQ(model.selectedRow(), 0);
    // Clears the selection made with Space, so the loop below starts with a closed inspector.
    model.dismiss();
    harness.settle();

    // One row for each citation of ThreeCitations, in the same order. Only the available one can
    // be opened and lacks a notice; only the last one has neither excerpt, page nor time.
    const struct {
        const char* name;
        bool opens;
        bool notice;
        bool excerpt;
        bool page;
        bool time;
    } chips[] = {{"available", true, false, true, false, true},
                 {"unavailable", false, true, true, true, true},
                 {"saved", false, true, false, false, false}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(chips[row].name);
        model.select(row);
        harness.settle();
        // Looked up as a QObject because a popup is not itself an item; its visible parts hang
        // under `contentItem`, where the checks below search.
        auto* popover = findNamed<QObject>(strip, u"citationPopover"_qs);
        ASSERT_NE(popover, nullptr);
        ASSERT_TRUE(popover->property("opened").toBool() || popover->property("visible").toBool());
        QQuickItem* content = popover->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(findNamed(content, u"openSourceButton"_qs)->isVisible(), chips[row].opens);
        EXPECT_EQ(findNamed(content, u"notice"_qs)->isVisible(), chips[row].notice);
        EXPECT_EQ(findNamed(content, u"excerptScroll"_qs)->isVisible(), chips[row].excerpt);
        // The excerpt and its placeholder exclude each other, and without an excerpt the copy
        // button is disabled but not hidden.
        EXPECT_EQ(findNamed(content, u"noExcerpt"_qs)->isVisible(), !chips[row].excerpt);
        EXPECT_EQ(findNamed(content, u"copyButton"_qs)->isEnabled(), chips[row].excerpt);
        EXPECT_EQ(findNamed(content, u"pageItem"_qs)->isVisible(), chips[row].page);
        EXPECT_EQ(findNamed(content, u"timeItem"_qs)->isVisible(), chips[row].time);
        keep(harness, QString::fromLatin1(chips[row].name));

        // Escape closes it, and the strip forgets the selection.
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        harness.settle();
        // The popover closes in the view, and that has to reach the model. Otherwise the chip
        // would still count as selected.
        EXPECT_EQ(model.selectedRow(), -1);
        EXPECT_FALSE(popover->property("visible").toBool());
    }
    // A broken binding in QML shows up only as a warning, so the test insists that there are none.
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(AssistantCitationViewsTest, WithoutCitationsTheStripTakesNoSpace)
{
    WorkPool work;
    AssistantCitationStripModel model;
    model.setWork(&work);
    // The citations themselves are complete; only the missing version keeps them from being shown.
    model.setCitations(ThreeCitations().citations, std::nullopt); // not checked: nothing is shown
    ViewHarness harness;
    QQuickItem* strip = load(harness, model);
    ASSERT_NE(strip, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    EXPECT_FALSE(strip->isVisible());
    // Being invisible is not enough: a layout that goes by the implicit height would still leave a
    // gap under the answer.
    EXPECT_EQ(strip->implicitHeight(), 0);
    EXPECT_EQ(findNamed(strip, u"citationChip"_qs), nullptr);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two themes times three languages run each test above six times.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AssistantCitationViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
