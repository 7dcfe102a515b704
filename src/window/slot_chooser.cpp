/*
 * Shows a list of slots to pick from, each row reading "name — what it holds" beside a small
 * picture, with its slot number stored in the item. Rows for disabled choices stay visible but
 * cannot be selected, and the first enabled row starts out current. Choose, Enter or a
 * double-click on an enabled row accepts the dialog, and Cancel or Escape rejects it. The caller
 * then reads chosen() for the slot number.
 */
#include "window/slot_chooser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vandralis {

namespace {

// The item data role that holds the slot number, which chosen() reads back.
constexpr int kSlotRole = Qt::UserRole;
const QSize kPicture(40, 30);

}  // namespace

SlotChooser::SlotChooser(const QString& title, const QString& prompt,
                         const std::vector<SlotChoice>& choices, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("slotChooser"));
    auto* intro = new QLabel(prompt, this);
    intro->setWordWrap(true);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("slots"));
    list_->setAccessibleName(tr("Slots"));
    list_->setIconSize(kPicture);
    intro->setBuddy(list_);
    for (const SlotChoice& choice : choices) {
        auto* item =
            new QListWidgetItem(choice.name + QStringLiteral(" \u2014 ") + choice.holds, list_);
        item->setData(kSlotRole, choice.slot);
        // A slot without a picture keeps the room of one, so that every text lines up.
        QPixmap icon(kPicture);
        icon.fill(Qt::transparent);
        if (!choice.thumbnail.isNull())
            icon = QPixmap::fromImage(
                choice.thumbnail.scaled(kPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        item->setIcon(QIcon(icon));
        item->setData(Qt::AccessibleTextRole, choice.name);
        item->setData(Qt::AccessibleDescriptionRole, choice.holds);
        // A disabled row loses both its enabled and selectable flags. Otherwise, the first enabled
        // row becomes current, so Enter chooses it straight away.
        if (!choice.enabled)
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        else if (!list_->currentItem())
            list_->setCurrentItem(item);
    }

    auto* buttons = new QDialogButtonBox(this);
    choose_ = buttons->addButton(tr("Choose"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    choose_->setDefault(true);
    choose_->setAutoDefault(true);
    // Only Choose is default, so Enter keeps choosing even after Tab moves the focus onto Cancel.
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The flag test keeps a double-click on a disabled row from accepting.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled)
            accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(380, 560);
    list_->setFocus();
}

int SlotChooser::chosen() const
{
    const QListWidgetItem* item = list_->currentItem();
    // Gives 0 when no row is current or the current row is disabled.
    return item && (item->flags() & Qt::ItemIsEnabled) ? item->data(kSlotRole).toInt() : 0;
}

}  // namespace vandralis
