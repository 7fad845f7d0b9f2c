// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/HelpWindow.h"

#include "health/view/FeedbackTexts.h"
#include "health/view/HealthViewModule.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

#include <algorithm>

namespace qm {

HelpWindow::HelpWindow(HelpWindowModel::FeedbackFactory makeFeedback,
                       HelpWindowModel::DiagnosticsFactory makeDiagnostics, UserDefaults& settings, QObject* parent)
    : QObject(parent), m_settings(settings),
      m_model(std::move(makeFeedback), std::move(makeDiagnostics))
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
    HealthViewModule::prepareEngine(*m_engine, &m_appearance);
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setMinimumSize(QSize(width, minimumHeight));
    m_view->setInitialProperties({{QStringLiteral("windowModel"), QVariant::fromValue(&m_model)}});
    m_view->setSource(HealthViewModule::view("HelpWindowView.qml"));
    // Closing the window drops what its sheets held.
    connect(m_view.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            m_model.dropSheets();
    });
}

// The window keeps the theme it opened with: its appearance reads a copy of
// the look settings taken now, not the live settings.
void HelpWindow::takeThemeFromSettings()
{
    for (const QString& key : {Appearance::themeKey, Appearance::reduceMotionKey, Appearance::reduceTransparencyKey}) {
        if (const std::optional<QJsonValue> value = m_settings.value(key))
            m_windowLook.setValue(key, *value);
        else
            m_windowLook.remove(key);
    }
}

int HelpWindow::fittedHeight(int availableHeight)
{
    return std::clamp(availableHeight - titleBarAllowance, smallestHeight, height);
}

void HelpWindow::placeAtCentre()
{
    const QScreen* screen = m_view->screen() ? m_view->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int fitted = screen ? fittedHeight(area.height()) : height;
    m_view->setMinimumSize(QSize(width, std::min(minimumHeight, fitted)));
    m_view->resize(width, fitted);
    if (screen)
        m_view->setPosition(area.center() - QPoint(width / 2, fitted / 2));
}

void HelpWindow::open(FeedbackContext context)
{
    if (m_view && m_view->isVisible()) {
        // Already shown: only brought forward; the context it opened with stays.
        if (m_view->windowStates() & Qt::WindowMinimized)
            m_view->setWindowStates(m_view->windowStates() & ~Qt::WindowMinimized);
        m_view->raise();
        m_view->requestActivate();
        return;
    }
    takeThemeFromSettings();
    if (!m_view)
        makeView();
    m_model.showFeedback(context);
    m_view->setTitle(FeedbackTexts::text(QStringLiteral("headerTitle")));
    placeAtCentre();
    m_view->show();
    m_view->raise();
    m_view->requestActivate();
}

void HelpWindow::releaseView()
{
    m_model.dropSheets();
    m_view.reset();
    m_engine.reset();
}

void HelpWindow::openDiagnostics(const QString& context)
{
    open(FeedbackContext::general);
    m_model.showDiagnostics(context);
}

} // namespace qm
