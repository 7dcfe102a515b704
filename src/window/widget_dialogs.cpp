#include "window/widget_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vandralis {

void WidgetDialogs::inform(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

void WidgetDialogs::warn(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

bool WidgetDialogs::confirm(const QString& title, const QString& text, const QString& acceptText)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == accept;
}

QString WidgetDialogs::chooseFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(parent_, title, QString(),
                                             QFileDialog::ShowDirsOnly);
}

}  // namespace vandralis
