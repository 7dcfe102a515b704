#pragma once

#include <QDialog>
#include <QMap>

class QDialogButtonBox;
class QRadioButton;

namespace vandralis {

// "Sprache wählen": the caption of the menu item that opens the language window, and that
// window's title. German in every language, as the game's own editor has it, so that a player
// who cannot read the language in use still finds it.
QString languageItemCaption();

// The language window of "Sprache wählen": every language the editor speaks, each named in its
// own words ("Deutsch", "English"), the one in use marked. Choosing one (a click, or the arrow
// keys) tells languageChosen at once, while the window stays open; Close, Enter or Escape
// closes it. Its title is that of the menu item, which stays German in every language.
class LanguageWindow : public QDialog {
    Q_OBJECT

public:
    // `current`: the code of the language in use ("Ger", "Eng").
    explicit LanguageWindow(const QString& current, QWidget* parent = nullptr);

    // The choice of the language of code `lang`.
    QRadioButton* choice(const QString& lang) const { return choices_.value(lang); }
    QDialogButtonBox* buttons() const { return buttons_; }

signals:
    void languageChosen(const QString& lang);

private:
    QMap<QString, QRadioButton*> choices_;
    QDialogButtonBox* buttons_;
};

}  // namespace vandralis
