#include "window/restore_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace vandralis {

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kHasThumbnailRole = Qt::UserRole + 1;
const QSize kThumbnail(96, 72);
// A value longer than this is cut in the list; the item's tooltip holds it whole.
constexpr qsizetype kShownLength = 24;

QString cut(const QString& value)
{
    if (value.size() <= kShownLength)
        return value;
    QString start = value.left(kShownLength - 1);
    while (start.endsWith(QLatin1Char(' ')))
        start.chop(1);
    return start + QChar(0x2026);
}

// What restoring a point gives, one line, each value cut to fit or whole:
// "After restoring: Energy 80 (now abc); Can fly no (now yes)".
QString changesText(const RestoreChoice& point, bool whole)
{
    if (!point.damage.isEmpty())
        return RestoreDialog::tr("Damaged, never restored: %1").arg(point.damage);
    if (point.sameAsNow)
        return RestoreDialog::tr("The same as the savegame now");
    if (point.changes.empty())
        return RestoreDialog::tr("No value differs; other lines do");
    QStringList changes;
    for (const RestoreChange& change : point.changes)
        changes << RestoreDialog::tr("%1 %2 (now %3)")
                       .arg(change.field, whole ? change.after : cut(change.after),
                            whole ? change.now : cut(change.now));
    return RestoreDialog::tr("After restoring: %1").arg(changes.join(QStringLiteral("; ")));
}

// The point's time, what made it, and whether it is the savegame as first found.
QString headline(const RestoreChoice& point)
{
    QString line = point.time + QStringLiteral(" \u2014 ") + point.trigger;
    if (point.firstFound)
        line += QStringLiteral(" \u2014 ") + RestoreDialog::tr("the savegame as first found");
    return line;
}

}  // namespace

RestoreDialog::RestoreDialog(const QString& savegame, const std::vector<RestoreChoice>& points,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Restore points of %1").arg(savegame));
    setObjectName(QStringLiteral("restoreDialog"));

    auto* intro = new QLabel(
        tr("%1 as it was before each change this editor or vandralis-save made, newest first, "
           "with what its values would be after restoring it. Restoring one asks first, and "
           "keeps the savegame as it is now as a restore point too.")
            .arg(savegame),
        this);
    intro->setWordWrap(true);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("restorePoints"));
    list_->setAccessibleName(tr("Restore points"));
    list_->setIconSize(kThumbnail);
    list_->setWordWrap(true);
    list_->setUniformItemSizes(false);
    list_->setSpacing(2);
    intro->setBuddy(list_);
    for (const RestoreChoice& point : points) {
        const QString line = headline(point);
        auto* item =
            new QListWidgetItem(line + QLatin1Char('\n') + changesText(point, false), list_);
        // The values whole, where the list cuts them.
        if (changesText(point, true) != changesText(point, false))
            item->setToolTip(changesText(point, true));
        item->setData(kIdRole, QVariant::fromValue<qulonglong>(point.id));
        // A point without a thumbnail keeps the room of one, so that every text lines up.
        QPixmap icon(kThumbnail);
        icon.fill(Qt::transparent);
        if (!point.thumbnail.isNull())
            icon = QPixmap::fromImage(
                point.thumbnail.scaled(kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        item->setIcon(QIcon(icon));
        item->setData(kHasThumbnailRole, !point.thumbnail.isNull());
        // What a screen reader says of it: the time, what made it, and what restoring gives.
        item->setData(Qt::AccessibleTextRole, line);
        item->setData(Qt::AccessibleDescriptionRole, changesText(point, true));
        // A damaged point is shown, so that nobody wonders where it went, but cannot be chosen.
        if (!point.damage.isEmpty())
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    const auto whole = std::find_if(points.begin(), points.end(),
                                    [](const RestoreChoice& p) { return p.damage.isEmpty(); });
    if (whole != points.end())
        list_->setCurrentRow(static_cast<int>(whole - points.begin()));

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(tr("Restore"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    restore_->setDefault(true);
    restore_->setAutoDefault(true);
    close->setAutoDefault(false);
    restore_->setEnabled(whole != points.end());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(520, 420);
    list_->setFocus();
}

std::uint64_t RestoreDialog::chosen() const
{
    const QListWidgetItem* item = list_->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return 0;
    return item->data(kIdRole).toULongLong();
}

}  // namespace vandralis
