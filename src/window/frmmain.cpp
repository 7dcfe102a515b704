#include "window/frmmain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include <cstring>
#include <limits>

#include "controls/pflabel.h"
#include "controls/powerframe.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "controls/vbcolor.h"
#include "savefiles/slot_files.h"
#include "window/artwork.h"
#include "window/image_control.h"
#include "window/layout_table.h"

namespace vandralis {

namespace {

// The client area below the menu bar, in twips.
constexpr int kClientWidth = 7920;
constexpr int kClientHeight = 8010;

}  // namespace

frmmain::frmmain(Dialogs& dialogs, const QString& settingsDir, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmmain");
    setWindowTitle(QStringLiteral("Vandralis - Savegame editor 0.1"));
    setWindowIcon(QIcon(QPixmap::fromImage(makeWindowIcon())));
    // A fixed dialog frame: a close button, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName("frmmain");
    client->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    setCentralWidget(client);

    setFont(designFont());
    host_.setAmbientFont(font());
    host_.setUserMode(true);
    createMenu();
    createControls();
    controller_ = std::make_unique<SavegameController>(*this, dialogs, settingsDir);
    wireEvents();

    setFixedSize(client->width(), client->height() + menuBar()->sizeHint().height());
}

frmmain::~frmmain() = default;

bool frmmain::Form_Load() { return controller_->Form_Load(); }

void frmmain::createMenu()
{
    // No shortcut keys and no access-key letters.
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->menuAction()->setObjectName("mnufile");
    menu_.insert("mnufile", file->menuAction());
    auto add = [&](const char* name, const QString& caption) {
        QAction* action = file->addAction(caption);
        action->setObjectName(name);
        menu_.insert(name, action);
        return action;
    };
    add("mnupath", QStringLiteral("Select Vandralis path"));
    // There is no language window; the item is greyed so it cannot be chosen.
    add("mnusellang", QString::fromUtf8("Sprache wählen"))->setEnabled(false);
    QAction* separator = file->addSeparator();
    separator->setObjectName("mnut1");
    menu_.insert("mnut1", separator);
    add("mnuend", QStringLiteral("Close"));
}

void frmmain::createControls()
{
    const QImage placeholder = makePlaceholderThumbnail();
    for (const ControlSpec& spec : mainWindowLayout()) {
        QWidget* container = std::strcmp(spec.container, "frmmain") == 0
                                 ? centralWidget()
                                 : control(spec.container, spec.containerIndex);
        Q_ASSERT(container);
        const QString caption = QString::fromUtf8(spec.caption);
        const QRect geometry = twipsToRect(spec.left, spec.top, spec.width, spec.height);
        QWidget* widget = nullptr;

        switch (spec.kind) {
        case ControlKind::Powerframe:
        case ControlKind::PfLabel: {
            UserControl* custom = spec.kind == ControlKind::Powerframe
                                      ? static_cast<UserControl*>(new Powerframe(container))
                                      : static_cast<UserControl*>(new pflabel(container));
            PropertyBag stored = storedProperties(spec);
            host_.load(*custom, stored);  // failures are collected in host_.errors()
            custom->move(geometry.topLeft());
            widget = custom;
            break;
        }
        case ControlKind::TextBox: {
            auto* edit = new QLineEdit(caption, container);
            // No length limit: a savegame line can be longer than QLineEdit's default 32767.
            edit->setMaxLength(std::numeric_limits<int>::max());
            widget = edit;
            break;
        }
        case ControlKind::ComboBox: {
            auto* list = new QComboBox(container);
            list->setEditable(false);
            for (const char* item : {"Goliath", "John", "Susie"})
                list->addItem(QString::fromUtf8(item), 0);
            list->setCurrentIndex(-1);
            widget = list;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(caption, container);
            box->setChecked(spec.checked);
            widget = box;
            break;
        }
        case ControlKind::CommandButton:
            widget = new QPushButton(caption, container);
            break;
        case ControlKind::PictureBox:
            widget = new QWidget(container);
            break;
        case ControlKind::Image: {
            auto* image = new ImageControl(container);
            image->setPicture(placeholder);
            widget = image;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(caption, container);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, vbColor(kCaptionBlue));
            label->setPalette(palette);
            widget = label;
            break;
        }
        }

        widget->setObjectName(QString::fromUtf8(spec.name));
        if (spec.index >= 0)
            widget->setProperty("index", spec.index);
        if (spec.kind != ControlKind::Powerframe && spec.kind != ControlKind::PfLabel)
            widget->setGeometry(geometry);
        widget->setEnabled(spec.enabled);
        widget->show();
        controls_.insert({QString::fromUtf8(spec.name), spec.index}, widget);
    }

    // Only the buttons, check boxes, text boxes and the list take the focus, in this order.
    QWidget* previous = nullptr;
    for (const TabStop& stop : mainWindowTabOrder()) {
        QWidget* next = control(stop.name, stop.index);
        next->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
}

void frmmain::wireEvents()
{
    // Exactly the events that have a command; nothing else of the window reacts.
    for (int i = 0; i < kSlotCount; ++i) {
        auto* image = static_cast<ImageControl*>(control("imgsave", i));
        connect(image, &ImageControl::MouseUp, this, [this, i](int button, int shift, float x,
                                                                float y) {
            controller_->imgsave_MouseUp(i, button, shift, x, y);
        });
    }
    connect(static_cast<QPushButton*>(control("cmdsave")), &QPushButton::clicked, this,
            [this] { controller_->cmdsave_Click(); });
    connect(static_cast<QPushButton*>(control("cmdloadback")), &QPushButton::clicked, this,
            [this] { controller_->cmdloadback_Click(); });
    connect(menu_.value("mnupath"), &QAction::triggered, this,
            [this] { controller_->mnupath_Click(); });
    connect(menu_.value("mnuend"), &QAction::triggered, this,
            [this] { controller_->mnuend_Click(); });
}

QWidget* frmmain::control(const QString& name, int index) const
{
    return controls_.value({name, index}, nullptr);
}

QAction* frmmain::menuAction(const QString& name) const { return menu_.value(name, nullptr); }

void frmmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void frmmain::setSavegameCaption(const QString& caption)
{
    host_.setProperty(*control("pfsavegame"), "Caption", caption);
}

void frmmain::setSaveEnabled(bool enabled) { control("cmdsave")->setEnabled(enabled); }

void frmmain::setLoadBackupEnabled(bool enabled) { control("cmdloadback")->setEnabled(enabled); }

bool frmmain::createBackupTicked() const
{
    return static_cast<QCheckBox*>(control("chkback"))->isChecked();
}

QString frmmain::fieldText(int txtIndex) const
{
    return static_cast<QLineEdit*>(control("txt", txtIndex))->text();
}

void frmmain::setFieldText(int txtIndex, const QString& text)
{
    static_cast<QLineEdit*>(control("txt", txtIndex))->setText(text);
}

bool frmmain::canFly() const { return static_cast<QCheckBox*>(control("chk"))->isChecked(); }

void frmmain::setCanFly(bool ticked) { static_cast<QCheckBox*>(control("chk"))->setChecked(ticked); }

int frmmain::backpack() const { return static_cast<QComboBox*>(control("cbo"))->currentIndex(); }

void frmmain::setBackpack(int listIndex)
{
    static_cast<QComboBox*>(control("cbo"))->setCurrentIndex(listIndex);
}

void frmmain::setThumbnail(int index, const QImage& picture)
{
    static_cast<ImageControl*>(control("imgsave", index))->setPicture(picture);
}

void frmmain::closeWindow() { close(); }

}  // namespace vandralis
