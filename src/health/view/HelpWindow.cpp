// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/HelpWindow.h"

#include "health/view/FeedbackTexts.h"
#include "health/view/HealthViewModule.h"

#include <QQmlEngine>
#include <QQuickView>

namespace qm {

HelpWindow::HelpWindow(HelpWindowModel::FeedbackFactory makeFeedback,
                       HelpWindowModel::DiagnosticsFactory makeDiagnostics, QObject* parent)
    : QObject(parent), m_model(std::move(makeFeedback), std::move(makeDiagnostics))
{
    connect(&m_model, &HelpWindowModel::closeRequested, this, [this] {
        if (m_view)
            m_view->close();
    });
}

HelpWindow::~HelpWindow()
{
    m_view.reset();
    m_engine.reset();
}

void HelpWindow::makeView()
{
    m_engine = std::make_unique<QQmlEngine>();
    HealthViewModule::prepareEngine(*m_engine);
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(width, height);
    m_view->setTitle(FeedbackTexts::text(QStringLiteral("headerTitle")));
    m_view->setInitialProperties({{QStringLiteral("windowModel"), QVariant::fromValue(&m_model)}});
    m_view->setSource(HealthViewModule::view("HelpWindowView.qml"));
    // Closing the window drops what its sheets held.
    connect(m_view.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            m_model.dropSheets();
    });
}

void HelpWindow::open()
{
    if (!m_view)
        makeView();
    m_model.showFeedback(FeedbackContext::general);
    m_view->setTitle(FeedbackTexts::text(QStringLiteral("headerTitle")));
    m_view->show();
    m_view->raise();
    m_view->requestActivate();
}

void HelpWindow::openDiagnostics(const QString& context)
{
    open();
    m_model.showDiagnostics(context);
}

} // namespace qm
