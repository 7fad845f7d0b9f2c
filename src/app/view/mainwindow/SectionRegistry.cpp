// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionRegistry.h"

#include "DetailColumnModel.h"
#include "HeaderBarModel.h"
#include "LanguageModelAvailability.h"
#include "MainWindowModel.h"
#include "WindowNavigation.h"
#include "ReadyBannerModel.h"
#include "SectionPlaceholderModel.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/view/AppAudioPickerViewModel.h"
#include "ui/SettingsWatch.h"


namespace qm {

namespace {

// Takes a bare file name from the window's own QML module. It is read as Latin-1, so names passed
// here must stay within that range.
QUrl viewUrl(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/MainWindow/qml/") + QString::fromLatin1(file));
}

const QString assistantUnavailableName = QStringLiteral("assistantUnavailable");

// Shown in home while the assistant is off, until the assistant's own notice
// is registered. Where the language model cannot run, it says why instead of
// pointing to a switch that cannot be turned on.
SectionRegistry::Entry assistantUnavailablePlaceholder()
{
    return {[](MainWindowModel& window, QObject* parent) -> QObject* {
                // The reason is looked up when the view model is made, and viewModelOf keeps that
                // model, so the choice between reason and hint stays fixed for its life. Either
                // way the placeholder gets a key, not a translated text.
                const QString unavailable = languageModelUnavailableKey(window.environment());
                return new SectionPlaceholderModel(
                    QStringLiteral("bubble.left.and.exclamationmark.bubble.right"),
                    QStringLiteral("The assistant is off"),
                    unavailable.isEmpty() ? QStringLiteral("Turn it on in Settings \u2192 Models & Quality.") : unavailable,
                    parent);
            },
            viewUrl("AssistantUnavailable.qml")};
}

// The services' picker of a program whose sound is recorded; it closes the sheet itself.
SectionRegistry::Entry appAudioPickerSheet()
{
    // The factory dereferences systemAudio without a test, so this entry may be registered only
    // when the environment has that controller; the constructor checks it first.
    return {[](MainWindowModel& window, QObject* parent) -> QObject* {
                auto* picker = new AppAudioPickerViewModel(*window.environment().systemAudio, parent);
                // The window is the connection's context, so the lambda's reference to it is not
                // used once the window is destroyed.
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
    // Only the entries are stored here. No section's view model is built until viewModelOf is
    // first called for its slot.
    for (const QuillmarshNav nav : allNavCases)
        m_sections[static_cast<std::size_t>(nav)].entry = placeholderEntry(nav);
    m_assistantUnavailable.entry = assistantUnavailablePlaceholder();
    // Without the controller the slot keeps its empty entry: sheetComponent gives an empty URL and
    // sheetViewModel gives null, so the sheet is not shown.
    if (window.environment().systemAudio)
        m_sheets[static_cast<std::size_t>(Sheet::appAudioPicker)].entry = appAudioPickerSheet();
    // A new selection changes the component, the view model and the name together, so one signal
    // covers all three.
    connect(window.navigation(), &WindowNavigation::selectedNavChanged, this, &SectionRegistry::currentChanged);
    observeAssistantSwitch();
}

SectionRegistry::Entry SectionRegistry::placeholderEntry(QuillmarshNav nav)
{
    // Captures the section by value, because the factory runs long after this function has
    // returned.
    return {[nav](MainWindowModel&, QObject* parent) -> QObject* {
                // Home's own entry is the assistant: it shows only while the assistant is on.
                return new SectionPlaceholderModel(navSymbol(nav), navTitle(nav, true), navSubtitle(nav, true), parent);
            },
            viewUrl("SectionPlaceholder.qml")};
}

void SectionRegistry::observeAssistantSwitch()
{
    // With no defaults to read, m_assistantEnabled keeps its initial true and home shows its own
    // entry.
    if (!m_defaults)
        return;
    // Read before the watch is connected, so the handler has a starting value to compare with.
    m_assistantEnabled = SettingsKeys::assistantEnabled.read(*m_defaults);
    // Queued, so a switch made on the main thread takes effect after the writer's call returns.
    connect(new SettingsWatch(*m_defaults, {SettingsKeys::assistantEnabled.name()}, this), &SettingsWatch::changed, this,
            [this] {
                const bool enabled = SettingsKeys::assistantEnabled.read(*m_defaults);
                // The handler reads the value as it is now, not as it was when the change was
                // queued. If the switch goes off and on again before the handler runs, it reads
                // true, equals the cached true and signals nothing.
                if (enabled == m_assistantEnabled)
                    return;
                m_assistantEnabled = enabled;
                // Home is the only section whose entry depends on the switch. With another section
                // selected the cached value is enough, as it is consulted when home is next
                // selected.
                if (m_window.navigation()->selectedNav() == QuillmarshNav::home)
                    emit currentChanged();
            },
            Qt::QueuedConnection);
}

void SectionRegistry::registerSection(QuillmarshNav nav, Entry entry)
{
    replace(m_sections[static_cast<std::size_t>(nav)], std::move(entry));
    // Sent whichever section was replaced, selected or not; for one that is not shown the views
    // merely read the same entry again.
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
    // The old view model is deleted at once, so pointers obtained earlier from this slot must not
    // be used afterwards. Clearing the pointer makes viewModelOf call the new factory on the next
    // read, and deleting null is harmless for a slot never shown. Callers signal only after this
    // returns, so views then read the new entry.
    delete slot.viewModel;
    slot.viewModel = nullptr;
    slot.entry = std::move(entry);
}

QObject* SectionRegistry::viewModelOf(Slot& slot)
{
    // The registry is passed as parent and so owns what is made. An empty slot has no factory and
    // yields null; calling an empty std::function would throw.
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
    // Gives the value cached by observeAssistantSwitch, so it moves in step with currentChanged
    // instead of ahead of it.
    return m_assistantEnabled;
}

bool SectionRegistry::showsAssistantUnavailable() const
{
    // The three current getters below all branch on this one test, so component, view model and
    // name describe the same entry. With the switch off, home gives the unavailable entry, while
    // library still gives its own.
    return m_window.navigation()->selectedNav() == QuillmarshNav::home && !m_assistantEnabled;
}

QUrl SectionRegistry::currentComponent() const
{
    return showsAssistantUnavailable() ? assistantUnavailableComponent()
                                       : component(m_window.navigation()->selectedNav());
}

QObject* SectionRegistry::currentViewModel()
{
    return showsAssistantUnavailable() ? assistantUnavailableViewModel()
                                       : viewModel(m_window.navigation()->selectedNav());
}

QString SectionRegistry::currentName() const
{
    return showsAssistantUnavailable() ? assistantUnavailableName : navRawValue(m_window.navigation()->selectedNav());
}

} // namespace qm
