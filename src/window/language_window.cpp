#include "window/language_window.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/language.h"

namespace vandralis {

QString languageItemCaption() { return QString::fromUtf8("Sprache wählen"); }

LanguageWindow::LanguageWindow(const QString& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("languageWindow"));
    // Not translated: whoever opened it read these words in the menu.
    setWindowTitle(languageItemCaption());

    auto* layout = new QVBoxLayout(this);
    // Each language in its own words, so that a player finds theirs whatever the window speaks.
    // The language in use is marked; the one of a Language.dat that names none is English.
    const QString marked = languageOf(current) ? current : kEnglish;
    for (const Language& language : languages()) {
        const QString code = QString::fromLatin1(language.code);
        auto* choice = new QRadioButton(QString::fromUtf8(language.name), this);
        choice->setObjectName(code);
        choice->setChecked(code == marked);
        connect(choice, &QRadioButton::toggled, this, [this, code](bool on) {
            if (on)
                emit languageChosen(code);
        });
        layout->addWidget(choice);
        choices_.insert(code, choice);
    }

    // Qt's own Close, in the language in use: it changes with the window's language.
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons_->button(QDialogButtonBox::Close)->setDefault(true);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The arrow keys move between the languages and choose, as in any group of radio buttons.
    choices_.value(marked)->setFocus(Qt::OtherFocusReason);
}

}  // namespace vandralis
