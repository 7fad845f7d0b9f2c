// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

class TranslationJobController;
class UserDefaults;

// The settings window's Translation pane: where translation runs, the engine
// of live dictation translation (developer mode only), the three behaviour
// switches the engine and jobs read, the Cyrillic/Latin transliteration tool
// and, for developers who show model names, the compatible built-in models.
// Everything but the tool's text and direction is read live from the
// settings and the job controller. Main thread only.
class TranslationPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the settings window")
    Q_PROPERTY(bool showEngineSection READ showEngineSection NOTIFY settingsChanged)
    Q_PROPERTY(bool builtInEngineSelected READ builtInEngineSelected NOTIFY settingsChanged)
    Q_PROPERTY(bool systemEngineAvailable READ systemEngineAvailable CONSTANT)
    Q_PROPERTY(QString systemEngineSubtitle READ systemEngineSubtitle CONSTANT)
    Q_PROPERTY(QString builtInEngineSubtitle READ builtInEngineSubtitle CONSTANT)
    Q_PROPERTY(bool preserveCodeSwitching READ preserveCodeSwitching WRITE setPreserveCodeSwitching NOTIFY settingsChanged)
    Q_PROPERTY(bool preserveOriginalFormat READ preserveOriginalFormat WRITE setPreserveOriginalFormat NOTIFY settingsChanged)
    Q_PROPERTY(bool bookContext READ bookContext WRITE setBookContext NOTIFY settingsChanged)
    Q_PROPERTY(bool hasServer READ hasServer NOTIFY jobsChanged)
    Q_PROPERTY(bool showCompatibleModels READ showCompatibleModels NOTIFY jobsChanged)
    Q_PROPERTY(QVariantList compatibleModels READ compatibleModels NOTIFY jobsChanged)
    Q_PROPERTY(QString translitInput READ translitInput WRITE setTranslitInput NOTIFY translitChanged)
    Q_PROPERTY(bool translitToLatin READ translitToLatin WRITE setTranslitToLatin NOTIFY translitChanged)
    Q_PROPERTY(bool canTransliterate READ canTransliterate NOTIFY translitChanged)

public:
    // Puts plain text on the clipboard (none: the application clipboard).
    using CopyText = std::function<void(const QString&)>;

    TranslationPaneModel(TranslationJobController& jobs, UserDefaults& defaults, CopyText copyText = {},
                         QObject* parent = nullptr);

    bool showEngineSection() const;
    // The built-in model row is chosen only by a stored "builtin"; any other
    // value, unknown ones included, shows the system translator's row chosen.
    bool builtInEngineSelected() const;
    // The platform's own translator has no host on Linux.
    bool systemEngineAvailable() const { return false; }
    QString systemEngineSubtitle() const;
    QString builtInEngineSubtitle() const;
    bool preserveCodeSwitching() const;
    void setPreserveCodeSwitching(bool on);
    bool preserveOriginalFormat() const;
    void setPreserveOriginalFormat(bool on);
    bool bookContext() const;
    void setBookContext(bool on);
    bool hasServer() const;
    // Only with a back end, developer mode, model names shown and a model to list.
    bool showCompatibleModels() const;
    // One map per available model, in the controller's order: "id", "title"
    // (the built-in model's display name, else the id), "sizeLine" (empty
    // without a known size) and "selected" (the back end's model).
    QVariantList compatibleModels() const;
    const QString& translitInput() const { return m_translitInput; }
    void setTranslitInput(const QString& text);
    bool translitToLatin() const { return m_translitToLatin; }
    void setTranslitToLatin(bool toLatin);
    bool canTransliterate() const { return !m_translitInput.isEmpty(); }

    // Each display of the pane refreshes the model list once.
    Q_INVOKABLE void appeared();
    // "builtin" stores "builtin"; "apple" would store "apple", but its row is
    // unavailable here, so it changes nothing. Anything else is ignored.
    Q_INVOKABLE void chooseDictationEngine(const QString& engine);
    Q_INVOKABLE void refreshModels();
    Q_INVOKABLE void chooseModel(const QString& id);
    // Replaces the tool's text by its transliteration in the chosen direction.
    Q_INVOKABLE void convertTransliteration();
    Q_INVOKABLE void copyTransliteration();
    // Where a part of the pane sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void settingsChanged();
    void jobsChanged();
    void translitChanged();

private:
    TranslationJobController& m_jobs;
    UserDefaults& m_defaults;
    CopyText m_copyText;
    PlacementLog m_placements{QuillmarshLog::translate, QStringLiteral("Translation pane")};
    QString m_translitInput;
    bool m_translitToLatin = true;
};

} // namespace qm
