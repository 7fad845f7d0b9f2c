// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

class AppSettings;

// The letter bindings of translated dictation, one row per binding: hold the
// dictation key, tap the row's letter, and the dictated text is pasted in the
// row's language. The rows are loaded from "dictation.translateMap" when the
// editor is shown, and the whole map is written back, normalised, after every
// change. When the stored text changes (here or elsewhere) the rows are loaded
// again, so after an edit they come back sorted with each letter once.
class TranslateHotkeyEditorModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the pane that shows the editor")
    Q_PROPERTY(QString triggerBadge READ triggerBadge NOTIFY textsChanged)
    Q_PROPERTY(QStringList languageNames READ languageNames NOTIFY textsChanged)
    Q_PROPERTY(bool canAddBinding READ canAddBinding NOTIFY rowsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rowsChanged)

public:
    enum Role {
        LetterRole = Qt::UserRole + 1,
        LanguageCodeRole,
        LetterChoicesRole,   // the letters this row may take
        LetterIndexRole,     // the row's letter among them; -1 when it is none of them
        LanguageIndexRole,   // the row's language among `languageNames`; -1 when unknown
        LanguageValueRole,   // what a screen reader hears for the language
        RemoveLabelRole,
    };
    struct Binding {
        QString letter;
        QString lang;
    };

    explicit TranslateHotkeyEditorModel(AppSettings& settings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The 26 letters of the dictation key's letter table, alphabetically.
    static QStringList letters();
    // The languages offered, in order: every language choice but auto-detect.
    static QStringList languageCodes();

    QString triggerBadge() const;
    QStringList languageNames() const;
    // False while every letter is bound: adding would silently rebind one.
    bool canAddBinding() const;
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QList<Binding>& bindings() const { return m_rows; }

    // The editor came on screen: the stored map is loaded.
    Q_INVOKABLE void viewShown();
    // Appends the first free letter bound to English; nothing while none is free.
    Q_INVOKABLE void addBinding();
    Q_INVOKABLE void removeBinding(int row);
    Q_INVOKABLE void setLetter(int row, const QString& letter);
    // `index` into `languageNames`.
    Q_INVOKABLE void setLanguage(int row, int index);

signals:
    void textsChanged();
    void rowsChanged();

private:
    void load();
    void storedTextChanged();
    QString signature() const;
    void writeBackIfChanged();
    QStringList letterChoices(int row) const;
    QString languageValue(const QString& code) const;

    AppSettings& m_settings;
    QList<Binding> m_rows;
    // The rows as last written (or, right after a load, as first shown).
    QString m_writtenSignature;
    // The stored text the rows were loaded from.
    QString m_loadedText;
    bool m_shown = false;
};

} // namespace qm
