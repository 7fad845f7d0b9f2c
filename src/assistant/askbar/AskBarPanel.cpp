// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/AskBarPanel.h"

#include "assistant/askbar/AskBarPlacement.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "platform/desktop/X11EveryDesktop.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>

namespace qm {

namespace {

const QString sizeKey = QStringLiteral("AskPanel/size");

// The panel's window: an Escape that its content leaves alone closes it, and
// so does the window manager's close, through the same action, so that the
// question is cleared and paused media resumes however it goes.
class PanelWindow final : public QQuickWindow {
public:
    std::function<void()> escape;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Close && escape) {
            event->ignore();
            escape();
            return true;
        }
        return QQuickWindow::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Only an item that takes the key accepts it.
        event->ignore();
        QQuickWindow::keyPressEvent(event);
        if (!event->isAccepted() && event->key() == Qt::Key_Escape && escape) {
            event->accept();
            escape();
        }
    }
};

std::optional<QRect> primaryAvailableArea()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return std::nullopt;
}

// Wayland compositors place windows themselves and ignore a position.
bool windowSystemPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::unique_ptr<QSettings> openSettings(const QString& file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

AskBarPanel::AskBarPanel(Options options) : m_options(std::move(options))
{
    if (!m_options.availableArea)
        m_options.availableArea = &primaryAvailableArea;
    if (!m_options.windowSystemPlacesWindows)
        m_options.windowSystemPlacesWindows = &windowSystemPlacesWindows;
    m_files.post([this] {
        const QSize saved = openSettings(m_options.settingsFile)->value(sizeKey).toSize();
        std::lock_guard lock(m_sizeLock);
        m_savedSize = saved;
    });
}

AskBarPanel::~AskBarPanel()
{
    // The size of the last close reaches its file.
    m_files.sync();
    // The content's items go before the engine that made them.
    m_window.reset();
    m_engine.reset();
}

QQuickWindow* AskBarPanel::window() const
{
    return m_window.get();
}

bool AskBarPanel::isVisible() const
{
    return m_window && m_window->isVisible();
}

void AskBarPanel::build()
{
    m_engine = std::make_unique<QQmlEngine>();
    auto window = std::make_unique<PanelWindow>();
    window->escape = [this] {
        if (onClose)
            onClose();
    };
    window->setFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    window->setColor(Qt::transparent);
    window->setTitle(localized(QStringLiteral("Ask")));
    window->setMinimumSize(minimumSize);
    window->setMaximumSize(maximumSize);
    window->resize(savedSize());
    m_window = std::move(window);

    QQuickItem* content = m_options.content ? m_options.content(*m_engine, [this] {
        if (onClose)
            onClose();
    })
                                            : nullptr;
    if (content) {
        QQuickItem* root = m_window->contentItem();
        // Owned by the window, so it goes with it, before the engine that made it.
        content->setParent(m_window.get());
        content->setParentItem(root);
        content->setSize(root->size());
        QObject::connect(root, &QQuickItem::widthChanged, content, [root, content] { content->setWidth(root->width()); });
        QObject::connect(root, &QQuickItem::heightChanged, content, [root, content] { content->setHeight(root->height()); });
    } else {
        QuillmarshLog::listen.error(QStringLiteral("AskBar: the panel has no content"));
    }
    showOnEveryDesktop(*m_window);
}

void AskBarPanel::show()
{
    if (!m_window)
        build();
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    place();
}

void AskBarPanel::hide()
{
    if (!m_window)
        return;
    if (m_window->isVisible())
        saveSize();
    m_window->hide();
}

void AskBarPanel::place()
{
    if (m_options.windowSystemPlacesWindows())
        return;
    // No screen: the panel keeps the place it had.
    if (const std::optional<QRect> area = m_options.availableArea())
        m_window->setPosition(askPanelOrigin(*area, m_window->size()));
}

QSize AskBarPanel::savedSize()
{
    // Waits only when the panel is asked for as the application starts.
    m_files.sync();
    QSize saved;
    {
        std::lock_guard lock(m_sizeLock);
        saved = m_savedSize;
    }
    if (!saved.isValid())
        return defaultSize;
    return saved.expandedTo(minimumSize).boundedTo(maximumSize);
}

void AskBarPanel::saveSize()
{
    m_files.post([file = m_options.settingsFile, size = m_window->size()] {
        openSettings(file)->setValue(sizeKey, size);
    });
}

} // namespace qm
