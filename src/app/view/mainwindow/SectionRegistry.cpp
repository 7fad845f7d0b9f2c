// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionRegistry.h"

#include "DetailColumnModel.h"
#include "HeaderBarModel.h"
#include "MainWindowModel.h"
#include "ReadyBannerModel.h"
#include "SectionPlaceholderModel.h"
#include "base/MainThread.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/view/AppAudioPickerViewModel.h"

#include <QPointer>

namespace qm {

namespace {

QUrl viewUrl(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/MainWindow/qml/") + QString::fromLatin1(file));
}

const QString assistantUnavailableName = QStringLiteral("assistantUnavailable");

// Shown in home while the assistant is off, until the assistant's own notice is registered.
SectionRegistry::Entry assistantUnavailablePlaceholder()
{
    return {[](MainWindowModel&, QObject* parent) -> QObject* {
                return new SectionPlaceholderModel(QStringLiteral("bubble.left.and.exclamationmark.bubble.right"),
                                                   QStringLiteral("The assistant is off"),
                                                   QStringLiteral("Turn it on in Settings \u2192 Models & Quality."),
                                                   parent);
            },
            viewUrl("AssistantUnavailable.qml")};
}

// The services' picker of a program whose sound is recorded; it closes the sheet itself.
SectionRegistry::Entry appAudioPickerSheet()
{
    return {[](MainWindowModel& window, QObject* parent) -> QObject* {
                auto* picker = new AppAudioPickerViewModel(*window.environment().systemAudio, parent);
                QObject::connect(picker, &AppAudioPickerViewModel::closeRequested, &window,
                                 [&window] { window.setShowAppAudioPicker(false); });
                return picker;
            },
            QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Services/qml/AppAudioPickerView.qml"))};
}

} // namespace

SectionRegistry::SectionRegistry(MainWindowModel& window)
    : QObject(&window), m_window(window), m_defaults(window.environment().defaults), m_header(new HeaderBarModel(window, this)),
      m_detail(new DetailColumnModel(window, this)), m_readyBanner(new ReadyBannerModel(window, this))
{
    for (const QuillmarshNav nav : allNavCases)
        m_sections[static_cast<std::size_t>(nav)].entry = placeholderEntry(nav);
    m_assistantUnavailable.entry = assistantUnavailablePlaceholder();
    if (window.environment().systemAudio)
        m_sheets[static_cast<std::size_t>(Sheet::appAudioPicker)].entry = appAudioPickerSheet();
    connect(&window, &MainWindowModel::selectedNavChanged, this, &SectionRegistry::currentChanged);
    observeAssistantSwitch();
}

SectionRegistry::~SectionRegistry()
{
    if (m_defaults)
        m_defaults->removeObserver(m_defaultsObserver);
}

SectionRegistry::Entry SectionRegistry::placeholderEntry(QuillmarshNav nav)
{
    return {[nav](MainWindowModel&, QObject* parent) -> QObject* {
                // Home's own entry is the assistant: it shows only while the assistant is on.
                return new SectionPlaceholderModel(navSymbol(nav), navTitle(nav, true), navSubtitle(nav, true), parent);
            },
            viewUrl("SectionPlaceholder.qml")};
}

void SectionRegistry::observeAssistantSwitch()
{
    if (!m_defaults)
        return;
    m_assistantEnabled = SettingsKeys::assistantEnabled.read(*m_defaults);
    // The defaults report a change on the thread that made it.
    m_defaultsObserver = m_defaults->addObserver([self = QPointer<SectionRegistry>(this)](const QString& key) {
        if (key != SettingsKeys::assistantEnabled.name())
            return;
        postToMainThread([self] {
            if (!self)
                return;
            const bool enabled = SettingsKeys::assistantEnabled.read(*self->m_defaults);
            if (enabled == self->m_assistantEnabled)
                return;
            self->m_assistantEnabled = enabled;
            if (self->m_window.selectedNav() == QuillmarshNav::home)
                emit self->currentChanged();
        });
    });
}

void SectionRegistry::registerSection(QuillmarshNav nav, Entry entry)
{
    replace(m_sections[static_cast<std::size_t>(nav)], std::move(entry));
    emit currentChanged();
}

void SectionRegistry::registerAssistantUnavailable(Entry entry)
{
    replace(m_assistantUnavailable, std::move(entry));
    emit currentChanged();
}

void SectionRegistry::registerSheet(Sheet sheet, Entry entry)
{
    replace(m_sheets[static_cast<std::size_t>(sheet)], std::move(entry));
    emit sheetsChanged();
}

void SectionRegistry::replace(Slot& slot, Entry entry)
{
    delete slot.viewModel;
    slot.viewModel = nullptr;
    slot.entry = std::move(entry);
}

QObject* SectionRegistry::viewModelOf(Slot& slot)
{
    if (!slot.viewModel && slot.entry.makeViewModel)
        slot.viewModel = slot.entry.makeViewModel(m_window, this);
    return slot.viewModel;
}

QObject* SectionRegistry::viewModel(QuillmarshNav nav)
{
    return viewModelOf(m_sections[static_cast<std::size_t>(nav)]);
}

QUrl SectionRegistry::component(QuillmarshNav nav) const
{
    return m_sections[static_cast<std::size_t>(nav)].entry.component;
}

QObject* SectionRegistry::assistantUnavailableViewModel()
{
    return viewModelOf(m_assistantUnavailable);
}

QUrl SectionRegistry::assistantUnavailableComponent() const
{
    return m_assistantUnavailable.entry.component;
}

QObject* SectionRegistry::sheetViewModel(Sheet sheet)
{
    return viewModelOf(m_sheets[static_cast<std::size_t>(sheet)]);
}

QUrl SectionRegistry::sheetComponent(Sheet sheet) const
{
    return m_sheets[static_cast<std::size_t>(sheet)].entry.component;
}

bool SectionRegistry::assistantEnabled() const
{
    return m_assistantEnabled;
}

bool SectionRegistry::showsAssistantUnavailable() const
{
    return m_window.selectedNav() == QuillmarshNav::home && !m_assistantEnabled;
}

QUrl SectionRegistry::currentComponent() const
{
    return showsAssistantUnavailable() ? assistantUnavailableComponent() : component(m_window.selectedNav());
}

QObject* SectionRegistry::currentViewModel()
{
    return showsAssistantUnavailable() ? assistantUnavailableViewModel() : viewModel(m_window.selectedNav());
}

QString SectionRegistry::currentName() const
{
    return showsAssistantUnavailable() ? assistantUnavailableName : navRawValue(m_window.selectedNav());
}

} // namespace qm
