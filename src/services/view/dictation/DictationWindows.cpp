// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictationWindows.h"

#include "CursorHUDModel.h"
#include "DictationViewModule.h"
#include "FloatingRecorderViewModel.h"
#include "IndicatorPlacement.h"

#include "platform/UserDefaults.h"
#include "platform/desktop/AtSpiCaretLocator.h"
#include "ui/Appearance.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QUrl>

namespace qm {

namespace {

constexpr QSize indicatorSize{36, 36};
constexpr QSize recorderSize{240, 80};

QList<IndicatorPlacement::Screen> screens(int& primaryIndex)
{
    QList<IndicatorPlacement::Screen> list;
    primaryIndex = 0;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i] == QGuiApplication::primaryScreen())
            primaryIndex = i;
        list.append({all[i]->geometry(), all[i]->availableGeometry()});
    }
    return list;
}

} // namespace

DictationWindows::DictationWindows(CaretLocator locator, QObject* parent)
    : QObject(parent),
      m_locator(std::move(locator)),
      m_indicatorModel(std::make_unique<CursorHUDModel>()),
      m_recorderModel(std::make_unique<FloatingRecorderViewModel>())
{
    m_recorderModel->moveWindow = [this] {
        if (m_recorder)
            m_recorder->startSystemMove();
    };
}

DictationWindows::~DictationWindows()
{
    m_indicator.reset();
    m_recorder.reset();
}

void DictationWindows::ensureEngine()
{
    if (m_engine)
        return;
    m_appearance = std::make_unique<Appearance>(UserDefaults::standard());
    m_engine = std::make_unique<QQmlEngine>();
    DictationViewModule::prepareEngine(*m_engine, m_appearance.get());
}

QQuickView* DictationWindows::makeView(const QString& type, const char* property, QObject* model, QSize size,
                                       bool takesInput)
{
    ensureEngine();
    auto* view = new QQuickView(m_engine.get(), nullptr);
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (!takesInput)
        flags |= Qt::WindowTransparentForInput;
    view->setFlags(flags);
    view->setColor(Qt::transparent);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties({{QString::fromLatin1(property), QVariant::fromValue(model)}});
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Dictation/qml/%1.qml").arg(type)));
    view->resize(size);
    return view;
}

DictationController::Presenter DictationWindows::presenter(std::function<void()> stop)
{
    m_stop = std::move(stop);
    QPointer<DictationWindows> self(this);
    DictationController::Presenter presenter;
    presenter.indicator = [self](DictationControl::State state, float level) {
        if (self)
            self->showIndicator(state, level);
    };
    presenter.hideIndicator = [self] {
        if (self)
            self->hideIndicator();
    };
    presenter.recorder = [self](bool fromUI, DictationControl::State state, float level) {
        if (self)
            self->showRecorder(fromUI, state, level);
    };
    presenter.hideRecorder = [self] {
        if (self)
            self->hideRecorder();
    };
    return presenter;
}

void DictationWindows::showIndicator(DictationControl::State state, float level)
{
    const bool wasShown = m_indicator && m_indicator->isVisible();
    m_indicatorModel->set(state, level);
    if (wasShown)
        return; // placed once per hold; it does not follow the caret afterwards
    if (!m_indicator)
        m_indicator.reset(makeView(QStringLiteral("CursorHUDView"), "model", m_indicatorModel.get(), indicatorSize, false));
    int primary = 0;
    const QList<IndicatorPlacement::Screen> list = screens(primary);
    m_indicator->setPosition(IndicatorPlacement::place(m_locator ? m_locator() : std::nullopt, QCursor::pos(),
                                                       indicatorSize, list, primary));
    m_indicator->show();
}

void DictationWindows::showRecorder(bool startedFromUI, DictationControl::State state, float level)
{
    QPointer<DictationWindows> self(this);
    m_recorderModel->configure(startedFromUI, [self] {
        if (self && self->m_stop)
            self->m_stop();
    });
    m_recorderModel->set(state, level);
    if (!m_recorder)
        m_recorder.reset(makeView(QStringLiteral("FloatingRecorderView"), "viewModel", m_recorderModel.get(),
                                  recorderSize, true));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_recorder->setPosition(IndicatorPlacement::topRight(recorderSize, screen->availableGeometry()));
    m_recorder->show();
}

void DictationWindows::hideIndicator()
{
    m_indicatorModel->set(DictationControl::State::idle, 0);
    if (m_indicator)
        m_indicator->hide();
}

void DictationWindows::hideRecorder()
{
    if (m_recorder)
        m_recorder->hide();
}

void DictationWindows::install(DictationController& controller)
{
    auto* locator = new AtSpiCaretLocator(&controller);
    auto* windows = new DictationWindows([locator] { return locator->focusedCaret(); }, &controller);
    QPointer<DictationController> target(&controller);
    controller.setPresenter(windows->presenter([target] {
        if (target)
            target->toggleFromUI();
    }));
    // The level and state follow the controller while a window shows.
    QObject::connect(&controller, &DictationControl::changed, windows, [windows, target] {
        if (!target)
            return;
        if (windows->m_recorder && windows->m_recorder->isVisible())
            windows->m_recorderModel->set(target->state(), target->level(), target->permissionFailure());
    });
}

} // namespace qm
