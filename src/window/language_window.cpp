#include "window/language_window.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "savefiles/language.h"

namespace vandralis {

LanguageWindow::LanguageWindow(const QString& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("languageWindow"));
    // Not translated: whoever opened it read these words in the menu.
    setWindowTitle(QString::fromUtf8("Sprache wählen"));

    // Each language in its own words, so that a player finds theirs whatever the window speaks.
    german_ = new QRadioButton(QStringLiteral("Deutsch"), this);
    german_->setObjectName(QStringLiteral("german"));
    english_ = new QRadioButton(QStringLiteral("English"), this);
    english_->setObjectName(QStringLiteral("english"));
    (isGerman(current) ? german_ : english_)->setChecked(true);

    // Qt's own Close, in the language in use: it changes with the window's language.
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons_->button(QDialogButtonBox::Close);
    close->setDefault(true);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(german_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            emit languageChosen(kGerman);
    });
    connect(english_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            emit languageChosen(kEnglish);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(german_);
    layout->addWidget(english_);
    layout->addWidget(buttons_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The arrow keys move between the two and choose, as in any group of radio buttons.
    (isGerman(current) ? german_ : english_)->setFocus(Qt::OtherFocusReason);
}

}  // namespace vandralis
