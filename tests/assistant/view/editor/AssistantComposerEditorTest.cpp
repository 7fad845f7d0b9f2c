// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantViewModule.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// The editor in a host that keeps the text as its own state, counts the
// sends and records the focus reports, as the chat screen does.
const QByteArray hostSource = R"(
import QtQuick
import Quillmarsh.Assistant
Item {
    id: host
    width: 420
    height: 120
    property string draft: ""
    property int sends: 0
    property bool wants: false
    property var reports: []
    property alias editor: editor
    AssistantComposerEditor {
        id: editor
        anchors.fill: parent
        placeholder: "Message"
        text: host.draft
        focusRequested: host.wants
        onTextEdited: (text) => host.draft = text
        onSendRequested: host.sends += 1
        onFocusReported: (focused) => host.reports = host.reports.concat([focused])
    }
}
)";

// Loads the host once per test and keeps two items: the host, whose properties show what the
// editor reported, and the inner text area, which receives the focus and the input.
class AssistantComposerEditorTest : public ViewTest {
protected:
    QQuickItem* host = nullptr;
    QQuickItem* area = nullptr;

    void SetUp() override
    {
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        host = harness.loadSource(hostSource);
        ASSERT_NE(host, nullptr) << harness.warnings().join(u'\n').toStdString();
        // The lookup goes by object name, so renaming the area in the QML makes SetUp fail here
        // before any test body runs.
        area = findNamed<QQuickItem>(host, u"assistant-composer-editor"_qs);
        ASSERT_NE(area, nullptr);
        // Key clicks are sent to the window and reach whichever item has the focus. Without this
        // line type() and press() would not reach the text area.
        area->forceActiveFocus();
        ASSERT_TRUE(area->hasActiveFocus());
        harness.settle();
    }
    QString draft() const { return host->property("draft").toString(); }
    int sends() const { return host->property("sends").toInt(); }
    int cursor() const { return area->property("cursorPosition").toInt(); }
    // One click per character, sent as Latin-1. A character outside that range turns into 0, so
    // Chinese text goes through compose() instead.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(&harness.window(), c.toLatin1());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&harness.window(), key, modifiers);
    }
    // Sends the input method event straight to the area, so no system input method is involved.
    // The text stays a preedit, shown but not yet committed, until something commits it.
    void compose(const QString& preedit)
    {
        QInputMethodEvent event(preedit, {});
        QCoreApplication::sendEvent(area, &event);
    }
};

TEST_F(AssistantComposerEditorTest, ReturnSendsAndShiftReturnBreaksTheLine)
{
    type(u"hello"_qs);
    EXPECT_EQ(draft(), u"hello"_qs);
    // The rows run in order on one editor, and the expected values add up. Sends go 1, 1, 1, 2, 3,
    // 4, while the draft gains one line break in the second row and one in the third. A row added
    // in the middle changes what the later rows must expect.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int sendsAfter;
        QString draftAfter;
    } presses[] = {
        {"Return sends once", Qt::Key_Return, Qt::NoModifier, 1, u"hello"_qs},
        {"Shift-Return adds a line break", Qt::Key_Return, Qt::ShiftModifier, 1, u"hello\n"_qs},
        {"Shift with the keypad's Enter does not send", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, 1,
         u"hello\n\n"_qs},
        {"the keypad's Enter sends", Qt::Key_Enter, Qt::KeypadModifier, 2, u"hello\n\n"_qs},
        {"Control-Return sends", Qt::Key_Return, Qt::ControlModifier, 3, u"hello\n\n"_qs},
        {"Alt-Return sends", Qt::Key_Return, Qt::AltModifier, 4, u"hello\n\n"_qs},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        press(p.key, p.modifiers);
        EXPECT_EQ(sends(), p.sendsAfter);
        EXPECT_EQ(draft(), p.draftAfter);
    }
}

TEST_F(AssistantComposerEditorTest, ReturnWithAnEmptyTextStillAsksToSend)
{
    // The editor does not judge the text. It asks to send even when there is none, and whether
    // anything goes out is left to the host.
    press(Qt::Key_Return);
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(draft(), QString());
}

TEST_F(AssistantComposerEditorTest, ReturnDuringACompositionCommitsItAndSendsNothing)
{
    type(u"ni"_qs);
    compose(u"你好"_qs);
    EXPECT_EQ(area->property("preeditText").toString(), u"你好"_qs);
    // While a preedit is open, Return belongs to the composition. It moves the characters into the
    // text after "ni" and must not also count as a send, or a half-written message would go out.
    press(Qt::Key_Return);
    EXPECT_EQ(sends(), 0);
    EXPECT_EQ(area->property("preeditText").toString(), QString());
    EXPECT_EQ(draft(), u"ni你好"_qs);
    // The next Return sends what is now the text.
    press(Qt::Key_Return);
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(draft(), u"ni你好"_qs);
}

TEST_F(AssistantComposerEditorTest, TheHostsTextReplacesTheFieldsOnlyWhenItDiffers)
{
    type(u"draft text"_qs);
    // Typing left the caret at 10, after the last character. Moving it to 2 makes a rewritten text
    // visible, since a rewrite would put the caret back at the end.
    area->setProperty("cursorPosition", 2);
    // An equal text leaves the caret where the user put it.
    host->setProperty("draft", u"draft text"_qs);
    EXPECT_EQ(cursor(), 2);
    // A different text shows with the caret after its last character.
    host->setProperty("draft", u"other words"_qs);
    EXPECT_EQ(area->property("text").toString(), u"other words"_qs);
    // "other words" has 11 characters, so the caret stands behind the last one.
    EXPECT_EQ(cursor(), 11);
    // Emptied after a send: the field is empty, the caret at 0.
    host->setProperty("draft", QString());
    EXPECT_EQ(area->property("text").toString(), QString());
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(draft(), QString());
}

TEST_F(AssistantComposerEditorTest, PastingStyledTextOrAnImageInsertsPlainTextOnly)
{
    // The clipboard takes ownership of the data passed to setMimeData, so neither object is
    // deleted here.
    auto* styled = new QMimeData;
    styled->setHtml(u"<b>bold</b> <img src=\"x.png\"> words"_qs);
    // The same clipboard entry offers HTML, plain text and an image. The draft must equal the
    // plain text, with no trace of the other two.
    styled->setText(u"bold words"_qs);
    styled->setImageData(QImage(8, 8, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(styled);
    QMetaObject::invokeMethod(area, "paste");
    EXPECT_EQ(draft(), u"bold words"_qs);

    auto* image = new QMimeData;
    image->setImageData(QImage(8, 8, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(image);
    QMetaObject::invokeMethod(area, "paste");
    // An image alone offers no text, so the second paste adds nothing and the draft is still that
    // of the first.
    EXPECT_EQ(draft(), u"bold words"_qs);
}

TEST_F(AssistantComposerEditorTest, FocusIsTakenOncePerRequestAndReportedOneTurnLater)
{
    // SetUp gave the area the focus. It is taken away first so that the request below has
    // something to change, and the reports made on the way are thrown out so that the list starts
    // empty.
    area->setFocus(false);
    host->forceActiveFocus();
    harness.settle();
    host->setProperty("reports", QVariantList());

    host->setProperty("wants", true);
    EXPECT_FALSE(area->hasActiveFocus());  // one turn later, not at once
    ASSERT_TRUE(pumpUntil([&] { return area->hasActiveFocus(); }));
    // The area already has the focus but the host has not been told yet. The report comes in a
    // later turn than the focus itself.
    EXPECT_TRUE(host->property("reports").toList().isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return !host->property("reports").toList().isEmpty(); }));
    EXPECT_EQ(host->property("reports").toList(), QVariantList{true});

    // While the request stays true, losing focus brings no second request.
    host->forceActiveFocus();
    harness.settle();
    // Gives a second, queued focus request the chance to run. Without it the check below could
    // pass simply because such a request was still waiting.
    drainMainThread();
    EXPECT_FALSE(area->hasActiveFocus());
    // Losing the focus is reported too, so the list now holds both changes in order. The extra
    // parentheses keep the comma from splitting the macro's argument.
    EXPECT_EQ(host->property("reports").toList(), (QVariantList{true, false}));
    // It must turn false and back to true to ask again.
    host->setProperty("wants", false);
    host->setProperty("wants", true);
    ASSERT_TRUE(pumpUntil([&] { return area->hasActiveFocus(); }));
}

} // namespace
} // namespace qm::test
