/*
 * Prepares the process environment on construction, then loads the root QML view on request and
 * keeps its engine for as long as the window is needed.
 */
#include "app/LanterwickApp.h"

#include "core/QuillmarshLog.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>

namespace qm {

LanterwickApp::LanterwickApp(QObject* parent) : QObject(parent)
{
    // Model downloads choose their own mirrors; an inherited hub endpoint would
    // silently redirect them.
    qunsetenv("HF_ENDPOINT");
    QuillmarshLog::app.info(QStringLiteral("Quillmarsh %1 starting").arg(QCoreApplication::applicationVersion()));
}

LanterwickApp::~LanterwickApp() = default;

bool LanterwickApp::showMainWindow()
{
    // A second call replaces the engine, which destroys the earlier one and its root objects.
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Set before loading, because the view's bindings are evaluated while it loads.
    m_engine->rootContext()->setContextProperty(QStringLiteral("windowDefaults"),
                                                QVariantMap{{QStringLiteral("width"), defaultWidth},
                                                            {QStringLiteral("height"), defaultHeight},
                                                            {QStringLiteral("minimumWidth"), minimumWidth},
                                                            {QStringLiteral("minimumHeight"), minimumHeight}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/App/qml/Main.qml")));
    // `load` returns nothing; a failure shows only as an empty list of root objects.
    return !m_engine->rootObjects().isEmpty();
}

} // namespace qm
