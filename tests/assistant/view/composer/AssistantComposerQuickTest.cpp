// SPDX-License-Identifier: GPL-3.0-or-later
// The composer bar driven from QML: the Qt Quick test in qml/ types, clicks
// and reads the bar over the fixture's chat store, through a small driver
// that puts the store into the states the test needs.
#include "ComposerFixture.h"

#include "assistant/view/AssistantViewModule.h"
#include "support/TestPaths.h"
#include "ui/Appearance.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <future>

namespace qm::test {

// What the Qt Quick test asks of the chat store.
class ComposerQuickDriver : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool generating READ generating NOTIFY changed)
    Q_PROPERTY(bool importing READ importing NOTIFY changed)
    Q_PROPERTY(QString draft READ draft NOTIFY changed)

public:
    ComposerQuickDriver(StoreUnderTest& store, QString pictures, QObject* parent = nullptr)
        : QObject(parent), m_store(store), m_pictures(std::move(pictures))
    {
        // Any change of the store is passed on as the notify signal the three properties share, so
        // QML reads all of them again. They hold no copies and can't fall behind the store.
        connect(&store, &AssistantStore::changed, this, &ComposerQuickDriver::changed);
        // Messages sent from QML get an answer that stays open until the stop button ends it,
        // which gives the QML test time to look at the bar in between.
        store.setAnswerRun(ComposerFixture::answerUntilStopped());
    }
    bool generating() const { return m_store.isGenerating(); }
    bool importing() const { return m_store.isImporting(); }
    QString draft() const { return m_store.draft(); }

    Q_INVOKABLE void setDraft(const QString& text) { m_store.setDraft(text); }
    Q_INVOKABLE int messageCount() const { return static_cast<int>(m_store.messages().size()); }
    Q_INVOKABLE QString firstMessageText() const
    {
        // Calling `front()` on an empty list is undefined, so an empty chat gives an empty string;
        // `lastStatus` guards `back()` in the same way.
        return m_store.messages().empty() ? QString() : m_store.messages().front().text;
    }
    Q_INVOKABLE QString lastStatus() const
    {
        if (m_store.messages().empty())
            return {};
        // The status serves as an index, so the array of names must keep the order of the enum's
        // values.
        return QString::fromLatin1(
            assistantMessageStatusRawValues[static_cast<size_t>(m_store.messages().back().status)]);
    }
    // An image import whose text recognition waits for `finishImport`.
    Q_INVOKABLE void startImport()
    {
        // A promise gives out its future once and can be fulfilled once. A new one for each import
        // lets QML run start and finish more than once.
        m_release = std::promise<void>();
        // A shared future can be copied into the recognizer and waited on by several calls, which
        // a plain future doesn't allow.
        std::shared_future<void> released = m_release.get_future().share();
        m_store.attachmentImports().setAttachmentRecognizer([released](const QImage&, std::stop_token) {
            released.wait();
            return QStringLiteral("A heron on one leg.");
        });
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QString path = m_pictures + QStringLiteral("/heron.png");
        picture.save(path);
        m_store.attachmentImports().importAttachments(path);
    }
    // Call it once for each `startImport`: fulfilling the same promise a second time throws.
    Q_INVOKABLE void finishImport() { m_release.set_value(); }

signals:
    void changed();

private:
    // A reference and not an owner, so the store has to outlive the driver. In the test below the
    // fixture holds the store and the driver is a local.
    StoreUnderTest& m_store;
    QString m_pictures;
    std::promise<void> m_release;
};

// Hands the composer's objects to each engine the Qt Quick test makes.
class ComposerQuickSetup : public QObject {
    Q_OBJECT

public:
    ComposerQuickSetup(Appearance& appearance, QObject* composer, QObject* actions, QObject* driver)
        : m_appearance(appearance), m_composer(composer), m_actions(actions), m_driver(driver)
    {
    }

public slots:
    // Qt Quick Test finds this slot by its name and calls it for each engine, before the test's
    // QML is loaded. Renaming it would leave the context properties unset without a build error.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        AssistantViewModule::prepareEngine(*engine, &m_appearance);
        // The names of the three context properties are what the QML test refers to, so they
        // change only together with it.
        engine->rootContext()->setContextProperty(QStringLiteral("composerModel"), m_composer);
        engine->rootContext()->setContextProperty(QStringLiteral("actionsModel"), m_actions);
        engine->rootContext()->setContextProperty(QStringLiteral("driver"), m_driver);
    }

private:
    Appearance& m_appearance;
    QObject* m_composer;
    QObject* m_actions;
    QObject* m_driver;
};

namespace {

using ComposerQuickTest = ComposerFixture;

TEST_F(ComposerQuickTest, TheQmlTestsOfTheComposerBarPass)
{
    // The order of these locals matters: each is used by reference or pointer by one declared
    // later, and destruction runs backwards.
    InMemoryUserDefaults looks;
    Appearance appearance(looks);
    ComposerQuickDriver driver(*store, pictures.path());
    ComposerQuickSetup setup(appearance, composer.get(), actions.get(), &driver);
    const QByteArray folder = (sourceDirectory() + u"/tests/assistant/view/composer/qml"_qs).toUtf8();
    // The runner takes arguments as `main` does, as writable strings with a null pointer after the
    // last, so a string literal would not fit.
    char name[] = "qm_assistant_composer_quick_tests";
    char* argv[] = {name, nullptr};
    // The whole QML run counts as one test here. The runner returns 0 when nothing failed; which
    // QML check failed is told in its own output.
    EXPECT_EQ(quick_test_main_with_setup(1, argv, "composer", folder.constData(), &setup), 0);
}

} // namespace
} // namespace qm::test

#include "AssistantComposerQuickTest.moc"
