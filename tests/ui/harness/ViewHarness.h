// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InMemoryUserDefaults.h"
#include "ui/Appearance.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qm::test {

// Loads any QML component offscreen, under the software renderer, in a window
// of its own, with the initial properties a test gives it (a view model built
// over fakes of the controllers it observes, or plain values). The engine
// imports "Quillmarsh.Ui" and draws in an Appearance over in-memory user
// defaults, so a test sets "ui.theme" and the motion and transparency
// preferences through `defaults()`. Every QML warning is recorded. Objects
// handed to a view (its view model, the fakes behind it) must outlive the
// harness: declare them before it.
class ViewHarness {
public:
    ViewHarness();
    ~ViewHarness();
    ViewHarness(const ViewHarness&) = delete;
    ViewHarness& operator=(const ViewHarness&) = delete;

    InMemoryUserDefaults& defaults() { return m_defaults; }
    Appearance& appearance() { return *m_appearance; }
    QQmlEngine& engine() { return *m_engine; }
    QQuickWindow& window() { return *m_window; }

    // Creates the type `typeName`, imported from `imports`, shows it and returns
    // its root item; nullptr when it cannot be created (the reason is in warnings()).
    QQuickItem* load(const QString& typeName, const QVariantMap& properties = {},
                     const QStringList& imports = {QStringLiteral("Quillmarsh.Ui")});
    // The same for a QML document, to test components composed together.
    QQuickItem* loadSource(const QByteArray& source, const QVariantMap& properties = {});
    // The same for a view that is a window of its own (such as a main window):
    // shows that window and returns it; nullptr when it cannot be created.
    QQuickWindow* loadWindow(const QString& typeName, const QVariantMap& properties,
                             const QStringList& imports);

    // Lets pending events, bindings and a frame run.
    void settle();
    // Renders the window's content.
    QImage grab();

    QStringList warnings() const { return m_warnings; }
    void recordWarning(const QString& message);

private:
    static QByteArray sourceFor(const QString& typeName, const QStringList& imports);
    QObject* create(const QByteArray& source, const QVariantMap& properties);
    QQuickItem* show(QObject* created);
    void waitUntilExposed(QQuickWindow& window);

    InMemoryUserDefaults m_defaults;
    std::unique_ptr<Appearance> m_appearance;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::vector<std::unique_ptr<QObject>> m_roots;
    QStringList m_warnings;
    QtMessageHandler m_previousHandler = nullptr;
};

// Finds the descendant of `root` (an item or plain QObject) named `objectName`:
// the first in tree order, through the visual children (childItems) first and
// then the object children. Each object is looked at once: an item is usually
// both its parent's visual and object child, and walking both trees whole
// would see a deep window's items many times over for every search.
template <typename T = QQuickItem>
T* findNamed(QObject* root, const QString& objectName)
{
    QSet<QObject*> seen;
    const auto visit = [&](const auto& self, QObject* object) -> T* {
        if (object == nullptr || seen.contains(object))
            return nullptr;
        seen.insert(object);
        if (object->objectName() == objectName)
            if (auto* match = qobject_cast<T*>(object))
                return match;
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                if (T* found = self(self, child))
                    return found;
        }
        for (QObject* child : object->children())
            if (T* found = self(self, child))
                return found;
        return nullptr;
    };
    return visit(visit, root);
}

// The first item at or below `root`, in tree order, whose `text` is `text`.
QQuickItem* findShowing(QQuickItem* root, const QString& text);

// The texts the view under the item `root` shows or announces, in tree order:
// every non-empty `text`, `title` and `placeholderText` of an item below it and
// every accessible name and description.
QStringList shownTexts(QObject* root);

// With QM_RENDER_DIR set, writes `image` there as "<name>.png" for a person to look at.
void keepPicture(const QImage& image, const QString& name);

// The fixture of every view test: a test fails on any QML warning.
class ViewTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()); }

    ViewHarness harness;
};

} // namespace qm::test
