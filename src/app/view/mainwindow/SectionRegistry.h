// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuillmarshNav.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>

namespace qm {

class DetailColumnModel;
class HeaderBarModel;
class MainWindowModel;
class ReadyBannerModel;
class UserDefaults;

// The one place that says what each section of the main window shows: for
// every section a view-model factory and a QML component (by URL). A section's
// view model is made the first time the section is shown and then lives as
// long as the window, so a section reopens as it was left; the detail area
// builds the QML view only while its section is selected. Until a section's
// own view is registered it shows a placeholder with its symbol, title and
// subtitle. With the assistant off, home shows the assistant-unavailable entry
// instead of its own. The registry also holds the window's sheets (the
// library's undo toast, the beta notice, the app-audio picker and the job
// setup sheet): a sheet
// without a component is never shown. It owns the models of the detail
// column's header bar, its notices and the ready banner. Main thread only.
class SectionRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(QUrl currentComponent READ currentComponent NOTIFY currentChanged)
    Q_PROPERTY(QObject* currentViewModel READ currentViewModel NOTIFY currentChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)
    Q_PROPERTY(QUrl undoToastComponent READ undoToastComponent NOTIFY sheetsChanged)
    Q_PROPERTY(QObject* undoToastViewModel READ undoToastViewModel NOTIFY sheetsChanged)
    Q_PROPERTY(QUrl betaNoticeComponent READ betaNoticeComponent NOTIFY sheetsChanged)
    Q_PROPERTY(QObject* betaNoticeViewModel READ betaNoticeViewModel NOTIFY sheetsChanged)
    Q_PROPERTY(QUrl appAudioPickerComponent READ appAudioPickerComponent NOTIFY sheetsChanged)
    Q_PROPERTY(QObject* appAudioPickerViewModel READ appAudioPickerViewModel NOTIFY sheetsChanged)
    // --- the job setup sheet ---
    Q_PROPERTY(QUrl jobSetupComponent READ jobSetupComponent NOTIFY sheetsChanged)
    Q_PROPERTY(QObject* jobSetupViewModel READ jobSetupViewModel NOTIFY sheetsChanged)
    // --- end of the job setup sheet ---
    Q_PROPERTY(HeaderBarModel* header READ header CONSTANT)
    Q_PROPERTY(DetailColumnModel* detail READ detail CONSTANT)
    Q_PROPERTY(ReadyBannerModel* readyBanner READ readyBanner CONSTANT)

public:
    // Makes a view model for the window; `parent` owns it.
    using ViewModelFactory = std::function<QObject*(MainWindowModel& window, QObject* parent)>;
    struct Entry {
        ViewModelFactory makeViewModel;
        QUrl component;
    };
    enum class Sheet { undoToast, betaNotice, appAudioPicker, jobSetup };

    // The registry of `window` (its parent), with every section on its placeholder.
    explicit SectionRegistry(MainWindowModel& window);

    // Replaces what a section shows; a view model made by the old entry is dropped.
    void registerSection(QuillmarshNav nav, Entry entry);
    // Replaces what home shows while the assistant is off.
    void registerAssistantUnavailable(Entry entry);
    // Gives a sheet its content.
    void registerSheet(Sheet sheet, Entry entry);

    // The section's view model, made on first use and kept.
    QObject* viewModel(QuillmarshNav nav);
    QUrl component(QuillmarshNav nav) const;
    QObject* assistantUnavailableViewModel();
    QUrl assistantUnavailableComponent() const;
    QObject* sheetViewModel(Sheet sheet);
    QUrl sheetComponent(Sheet sheet) const;

    // "assistant.enabled" as the window's user defaults hold it now.
    bool assistantEnabled() const;
    // Whether the selected section shows the assistant-unavailable entry.
    bool showsAssistantUnavailable() const;

    // The selected section's entry (home's follows the assistant switch).
    QUrl currentComponent() const;
    QObject* currentViewModel();
    // Names the shown entry: the section's raw value, or "assistantUnavailable".
    QString currentName() const;

    QUrl undoToastComponent() const { return sheetComponent(Sheet::undoToast); }
    QObject* undoToastViewModel() { return sheetViewModel(Sheet::undoToast); }
    QUrl betaNoticeComponent() const { return sheetComponent(Sheet::betaNotice); }
    QObject* betaNoticeViewModel() { return sheetViewModel(Sheet::betaNotice); }
    QUrl appAudioPickerComponent() const { return sheetComponent(Sheet::appAudioPicker); }
    QObject* appAudioPickerViewModel() { return sheetViewModel(Sheet::appAudioPicker); }
    QUrl jobSetupComponent() const { return sheetComponent(Sheet::jobSetup); }
    QObject* jobSetupViewModel() { return sheetViewModel(Sheet::jobSetup); }

    HeaderBarModel* header() const { return m_header; }
    DetailColumnModel* detail() const { return m_detail; }
    ReadyBannerModel* readyBanner() const { return m_readyBanner; }

    // The placeholder every section starts with.
    static Entry placeholderEntry(QuillmarshNav nav);

signals:
    void currentChanged();
    void sheetsChanged();

private:
    struct Slot {
        Entry entry;
        QObject* viewModel = nullptr;
    };
    QObject* viewModelOf(Slot& slot);
    void replace(Slot& slot, Entry entry);
    void observeAssistantSwitch();

    MainWindowModel& m_window;
    // Kept apart from the window's environment, which is gone when the window's children are deleted.
    UserDefaults* m_defaults = nullptr;
    std::array<Slot, allNavCases.size()> m_sections;
    Slot m_assistantUnavailable;
    std::array<Slot, 4> m_sheets;
    bool m_assistantEnabled = true;
    HeaderBarModel* m_header = nullptr;
    DetailColumnModel* m_detail = nullptr;
    ReadyBannerModel* m_readyBanner = nullptr;
};

} // namespace qm
