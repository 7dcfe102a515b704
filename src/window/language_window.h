#pragma once

#include <QDialog>

class QDialogButtonBox;
class QRadioButton;

namespace vandralis {

// The language window of "Sprache wählen": "Deutsch" and "English", each in its own language,
// the one in use marked. Choosing one (a click, or the arrow keys) tells languageChosen at
// once, while the window stays open; Close, Enter or Escape closes it. Its title is that of
// the menu item, which stays German in every language.
class LanguageWindow : public QDialog {
    Q_OBJECT

public:
    // `current`: "Ger" or "Eng", as the editor names its languages.
    explicit LanguageWindow(const QString& current, QWidget* parent = nullptr);

    QRadioButton* german() const { return german_; }
    QRadioButton* english() const { return english_; }
    QDialogButtonBox* buttons() const { return buttons_; }

signals:
    void languageChosen(const QString& lang);

private:
    QRadioButton* german_;
    QRadioButton* english_;
    QDialogButtonBox* buttons_;
};

}  // namespace vandralis
