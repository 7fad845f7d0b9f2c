// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveCaptionBar.h"

#include "DictationViewModule.h"
#include "LiveCaptionViewModel.h"

#include "platform/UserDefaults.h"
#include "platform/desktop/X11EveryDesktop.h"
#include "services/listen/LiveCaptionsController.h"
#include "ui/Appearance.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QRegion>
#include <QScreen>
#include <QUrl>

namespace qm {

namespace {

std::optional<QRect> primaryAvailableArea()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return std::nullopt;
}

} // namespace

LiveCaptionBar::LiveCaptionBar(LiveCaptionsControl* captions, AvailableArea area, QObject* parent)
    : QObject(parent),
      m_area(area ? std::move(area) : AvailableArea(&primaryAvailableArea)),
      m_model(std::make_unique<LiveCaptionViewModel>(captions))
{
    m_model->moveWindow = [this] {
        if (m_view)
            m_view->startSystemMove();
    };
}

LiveCaptionBar::~LiveCaptionBar()
{
    m_view.reset();
}

QPoint LiveCaptionBar::homePosition(const QRect& available)
{
    const int x = available.x() + (available.width() - size.width()) / 2;
    const int y = available.y() + available.height() - bottomGap - size.height();
    return {x, y};
}

void LiveCaptionBar::ensureWindow()
{
    if (m_view)
        return;
    m_appearance = std::make_unique<Appearance>(UserDefaults::standard());
    m_engine = std::make_unique<QQmlEngine>();
    DictationViewModule::prepareEngine(*m_engine, m_appearance.get());
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    m_view->setColor(Qt::transparent);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(m_model.get())}});
    m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Dictation/qml/LiveCaptionView.qml")));
    m_view->resize(size);
    // Clicks on the transparent margin reach the window below.
    m_view->setMask(QRegion(QRect(QPoint(margin, margin), size.shrunkBy({margin, margin, margin, margin}))));
    showOnEveryDesktop(*m_view);
}

void LiveCaptionBar::setVisible(bool visible)
{
    if (!visible) {
        if (m_view)
            m_view->hide();
        return;
    }
    ensureWindow();
    const std::optional<QRect> area = m_area();
    if (!area)
        return; // no screen: neither placed nor shown
    m_view->setPosition(homePosition(*area));
    m_view->show();
}

void LiveCaptionBar::install(LiveCaptionsController& controller)
{
    auto* bar = new LiveCaptionBar(&controller, {}, &controller);
    QPointer<LiveCaptionBar> target(bar);
    controller.setShowWindow([target](bool visible) {
        if (target)
            target->setVisible(visible);
    });
}

} // namespace qm
