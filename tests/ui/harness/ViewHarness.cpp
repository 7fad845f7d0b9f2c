// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ViewHarness.h"

#include "support/EventLoop.h"
#include "ui/UiModule.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSGRendererInterface>
#include <QTest>

namespace qm::test {

namespace {

// Builds QML from source text, shows it in a window and gathers whatever goes wrong in one list of
// warnings. The load methods share create(), hand the new object to m_roots, then show it and let
// the event queue run before returning it. Warnings arrive from the engine's signal, from the
// process-wide message handler and from the harness's own checks. The handler is a plain function
// without a harness argument, so it finds its target through this pointer, which holds one harness
// at a time.
ViewHarness* activeHarness = nullptr;

// Messages from the QML engine, JavaScript and Qt Quick count as warnings;
// platform chatter of the offscreen plugin does not.
bool isViewMessage(const QMessageLogContext& context, const QString& message)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if (category.startsWith(QLatin1String("qt.qpa")))
        return false;
    // Messages logged without a category of their own count only when their text points to QML, as
    // "View.qml:3: ..." does.
    if (category == QLatin1String("default"))
        return message.contains(QLatin1String(".qml")) || message.contains(QLatin1String("QML"))
            || message.contains(QLatin1String("Quick"));
    return true;
}

void captureMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (activeHarness != nullptr && type != QtDebugMsg && type != QtInfoMsg && isViewMessage(context, message))
        activeHarness->recordWarning(message);
    fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

ViewHarness::ViewHarness()
{
    // Chosen once per process, before the first window exists.
    static const bool softwareRenderer = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(softwareRenderer);
    m_appearance = std::make_unique<Appearance>(m_defaults);
    m_engine = std::make_unique<QQmlEngine>();
    // The handler below records and prints each error. Left on, the engine's own output would also
    // pass through the message handler and record it a second time.
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) {
            recordWarning(error.toString());
            fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
    });
    UiModule::prepareEngine(*m_engine, m_appearance.get());
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(640, 480);
    // Set before the handler is installed and cleared after the old one is restored, so a captured
    // message finds its harness.
    activeHarness = this;
    m_previousHandler = qInstallMessageHandler(captureMessages);
}

ViewHarness::~ViewHarness()
{
    // Objects the engine created go before the engine itself. The message handler stays installed
    // meanwhile, so messages from their destruction still reach a live harness.
    m_roots.clear();
    m_window.reset();
    m_engine.reset();
    qInstallMessageHandler(m_previousHandler);
    activeHarness = nullptr;
}

QByteArray ViewHarness::sourceFor(const QString& typeName, const QStringList& imports)
{
    // For "Card" imported from "Quillmarsh.Ui" the document is "import QtQuick", "import
    // Quillmarsh.Ui" and "Card {}", each on its own line.
    QByteArray source = "import QtQuick\n";
    for (const QString& module : imports)
        source += "import " + module.toUtf8() + "\n";
    return source + typeName.toUtf8() + " {}\n";
}

QQuickItem* ViewHarness::load(const QString& typeName, const QVariantMap& properties, const QStringList& imports)
{
    return loadSource(sourceFor(typeName, imports), properties);
}

QQuickItem* ViewHarness::loadSource(const QByteArray& source, const QVariantMap& properties)
{
    QObject* created = create(source, properties);
    return created != nullptr ? show(created) : nullptr;
}

QQuickWindow* ViewHarness::loadWindow(const QString& typeName, const QVariantMap& properties,
                                      const QStringList& imports)
{
    QObject* created = create(sourceFor(typeName, imports), properties);
    if (created == nullptr)
        return nullptr;
    // Ownership is taken before the cast, so an object of the wrong type is still deleted with the
    // harness.
    m_roots.emplace_back(created);
    auto* window = qobject_cast<QQuickWindow*>(created);
    if (window == nullptr) {
        recordWarning(QStringLiteral("The loaded object is not a window"));
        return nullptr;
    }
    window->show();
    waitUntilExposed(*window);
    return window;
}

QObject* ViewHarness::create(const QByteArray& source, const QVariantMap& properties)
{
    QQmlComponent component(m_engine.get());
    // The document comes from memory; the URL is its name in error messages and the base for
    // relative URLs.
    component.setData(source, QUrl(QStringLiteral("file:///harness/View.qml")));
    if (component.isError()) {
        for (const QQmlError& error : component.errors())
            recordWarning(error.toString());
        return nullptr;
    }
    QObject* created = component.createWithInitialProperties(properties, m_engine->rootContext());
    if (created == nullptr) {
        for (const QQmlError& error : component.errors())
            recordWarning(error.toString());
    }
    return created;
}

QQuickItem* ViewHarness::show(QObject* created)
{
    m_roots.emplace_back(created);
    auto* item = qobject_cast<QQuickItem*>(created);
    if (item == nullptr) {
        recordWarning(QStringLiteral("The loaded object is not an item"));
        return nullptr;
    }
    // This sets only the visual parent, which the item needs to be drawn; m_roots goes on owning
    // it.
    item->setParentItem(m_window->contentItem());
    // The implicit size is used only when neither dimension is set. An item with a width of 300
    // and no height keeps both values.
    if (item->width() <= 0 && item->height() <= 0) {
        item->setWidth(item->implicitWidth());
        item->setHeight(item->implicitHeight());
    }
    // Rounding up keeps a fractional edge inside the window, and 64 px is the least on either
    // side: a 300 by 0 item needs 300 by 1 and gets a window of 300 by 64.
    const QSize needed(qMax(1, qCeil(item->width())), qMax(1, qCeil(item->height())));
    m_window->resize(needed.expandedTo(QSize(64, 64)));
    m_window->show();
    waitUntilExposed(*m_window);
    return item;
}

void ViewHarness::waitUntilExposed(QQuickWindow& window)
{
    // A timeout is recorded rather than ending the load, so the caller still gets its item or
    // window.
    if (!QTest::qWaitForWindowExposed(&window))
        recordWarning(QStringLiteral("The window was never exposed"));
    settle();
}

void ViewHarness::recordWarning(const QString& message)
{
    m_warnings.append(message);
}

void ViewHarness::settle()
{
    // The events already posted, and those they post in turn (the deletes
    // they defer, the next frame).
    drainMainThread();
}

QImage ViewHarness::grab()
{
    // Pending changes run first so that the picture includes them. The picture is of the harness's
    // own window, not of one opened by loadWindow().
    settle();
    return m_window->grabWindow();
}

QQuickItem* findShowing(QQuickItem* root, const QString& text)
{
    // A null root comes back as nullptr. An item without a text property reads as empty, so
    // searching for an empty text matches it.
    if (root == nullptr || root->property("text").toString() == text)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findShowing(child, text))
            return found;
    return nullptr;
}

QStringList shownTexts(QObject* root)
{
    QStringList texts;
    auto* item = qobject_cast<QQuickItem*>(root);
    if (item == nullptr)
        return texts;
    const auto add = [&](const QObject* object, std::initializer_list<const char*> properties) {
        for (const char* property : properties) {
            const QVariant value = object->property(property);
            // The type is checked because toString() would also turn a number or a URL into text.
            if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
                texts << value.toString();
        }
    };
    add(item, {"text", "title", "placeholderText"});
    // The attached Accessible object is a child of its item.
    for (const QObject* child : item->children()) {
        // Compared by class name, since the attached type belongs to Qt's private headers.
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            add(child, {"name", "description"});
    }
    for (QQuickItem* child : item->childItems())
        texts << shownTexts(child);
    return texts;
}

void keepPicture(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
    // With the variable unset or empty nothing is written; otherwise the folder is created when it
    // does not exist.
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace qm::test
