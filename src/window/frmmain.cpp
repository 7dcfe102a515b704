#include "window/frmmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUndoStack>

#include <algorithm>
#include <cstring>
#include <limits>

#include "app_info.h"
#include "controls/pflabel.h"
#include "controls/powerframe.h"
#include "controls/property_bag.h"
#include "controls/reading_order.h"
#include "controls/twips.h"
#include "controls/vbcolor.h"
#include "window/artwork.h"
#include "window/drop_down_list.h"
#include "window/image_control.h"
#include "window/language_window.h"
#include "window/thumbnail_menu.h"

namespace vandralis {

namespace {

// What a screen reader calls thumbnail `index`.
QString thumbnailName(int index)
{
    return index == kThumbnailCount - 1 ? frmmain::tr("Quicksave")
                                        : frmmain::tr("Slot %1").arg(index + 1);
}

}  // namespace

frmmain::frmmain(Dialogs& dialogs, SettingsFiles settings, QWidget* parent)
    : QMainWindow(parent),
      history_([this](std::size_t field, const QVariant& value) { showFieldValue(field, value); })
{
    // Text laid out before a control takes the window's font (a text box lays out its starting
    // text as it is made) would load the application's font as well: the design font is the
    // application's from the start, and so the dialogs' too.
    QApplication::setFont(designFont());
    setObjectName("frmmain");
    setWindowIcon(QIcon(QPixmap::fromImage(makeWindowIcon(32))));
    // A fixed dialog frame: a close button, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The client area, whose groups a screen reader meets in reading order.
    auto* client = new Panel(this);
    client->setObjectName("frmmain");
    client->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    setCentralWidget(client);

    setFont(designFont());
    // The placeholder is stretched to the thumbnails' size once, not on every paint.
    placeholder_ = ImageControl::prepared(
        makePlaceholderThumbnail(), twipsToRect(0, 0, kThumbnailTwips, kThumbnailTwips).size(),
        devicePixelRatioF());
    host_.setAmbientFont(font());
    host_.setUserMode(true);
    createMenu();
    createControls();
    setTabOrder();
    describeForScreenReaders();
    controller_ = std::make_unique<SavegameController>(*this, dialogs, std::move(settings));
    wireEvents();
    addShortcuts();
    // The design is English; a window made while another language is in use speaks that one.
    retranslateUi();

    setFixedSize(client->width(), client->height() + menuBar()->sizeHint().height());
}

frmmain::~frmmain()
{
    // The history outlives the menu (members go before the widgets): the stack it clears on its
    // way out must not name steps in a menu that is gone.
    disconnect(&history_.stack(), nullptr, this, nullptr);
}

bool frmmain::Form_Load()
{
    const bool showWindow = controller_->Form_Load();
    // Start-up chose the language: the window is shown speaking it, before the change of
    // language reaches it as an event.
    if (showWindow)
        retranslateUi();
    return showWindow;
}

void frmmain::showGameFolder()
{
    const QString& folder = controller_->gamepath();
    const QString tip =
        folder.isEmpty() ? tr("No game folder is chosen")
                         : tr("The game folder in use: %1").arg(QDir::toNativeSeparators(folder));
    QAction* mnupath = requiredAction("mnupath");
    mnupath->setToolTip(tip);
    mnupath->setStatusTip(tip);
}

void frmmain::createMenu()
{
    // No shortcut keys and no access-key letters. The menu drops down as a window of its own,
    // which takes the application's font unless it is given the window's.
    // Their captions come from retranslateUi().
    fileMenu_ = menuBar()->addMenu(QString());
    fileMenu_->setFont(font());
    // The tip of "Select Vandralis path" names the game folder in use.
    fileMenu_->setToolTipsVisible(true);
    fileMenu_->menuAction()->setObjectName("mnufile");
    menu_.insert("mnufile", fileMenu_->menuAction());
    auto add = [&](const char* name) {
        QAction* action = fileMenu_->addAction(QString());
        action->setObjectName(name);
        menu_.insert(name, action);
        return action;
    };
    add("mnupath");
    add("mnusellang")->setText(languageItemCaption());
    // The picked savegame's restore points; there is none to list before a pick.
    add("mnurestore")->setEnabled(false);
    QAction* separator = fileMenu_->addSeparator();
    separator->setObjectName("mnut1");
    menu_.insert("mnut1", separator);
    add("mnuend");

    // Undo and Redo of the fields' edits, and reading the picked savegame again, each with the
    // key a player expects of it.
    editMenu_ = menuBar()->addMenu(QString());
    editMenu_->setFont(font());
    editMenu_->menuAction()->setObjectName("mnuedit");
    menu_.insert("mnuedit", editMenu_->menuAction());
    // Undo and Redo name the field of their step in the language in use, which the stack's
    // own actions cannot: they keep the words they were made with.
    QUndoStack& stack = history_.stack();
    QAction* undo = editMenu_->addAction(QString());
    undo->setObjectName("mnuundo");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, &stack, &QUndoStack::undo);
    connect(&stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    menu_.insert("mnuundo", undo);
    QAction* redo = editMenu_->addAction(QString());
    redo->setObjectName("mnuredo");
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, &stack, &QUndoStack::redo);
    connect(&stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    menu_.insert("mnuredo", redo);
    connect(&stack, &QUndoStack::indexChanged, this, &frmmain::nameUndoRedo);
    connect(&stack, &QUndoStack::undoTextChanged, this, &frmmain::nameUndoRedo);
    connect(&stack, &QUndoStack::redoTextChanged, this, &frmmain::nameUndoRedo);
    QAction* line = editMenu_->addSeparator();
    line->setObjectName("mnut2");
    menu_.insert("mnut2", line);
    QAction* reload = editMenu_->addAction(QString());
    reload->setObjectName("mnureload");
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    reload->setEnabled(false);  // there is nothing to read before a pick
    menu_.insert("mnureload", reload);
}

void frmmain::addShortcuts()
{
    // Save by the key every editor has, where the button would take it.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, [this] {
        if (cmdsave_->isEnabled())
            cmdsave_->click();
    });
    // The File menu from the keyboard, its caption kept without an underlined letter.
    for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_F), QKeySequence(Qt::Key_F10)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &frmmain::openFileMenu);
}

void frmmain::openFileMenu()
{
    menuBar()->setActiveAction(fileMenu_->menuAction());
    for (QAction* action : fileMenu_->actions()) {
        if (action->isEnabled() && !action->isSeparator()) {
            fileMenu_->setActiveAction(action);
            break;
        }
    }
}

QWidget* frmmain::createCustom(const ControlSpec& spec, QWidget* container)
{
    UserControl* custom = nullptr;
    if (spec.kind == ControlKind::Powerframe) {
        custom = new Powerframe(container);
    } else {
        custom = new pflabel(container);
    }
    custom->setObjectName(QString::fromUtf8(spec.name));  // named before loading, for reports
    PropertyBag stored = storedProperties(spec);
    host_.load(*custom, stored);  // failures are collected in host_.errors()
    custom->move(twipsToRect(spec.left, spec.top, spec.width, spec.height).topLeft());
    return custom;
}

namespace {

// Whether `edit` shows only a part of its text.
bool cutShort(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QMargins margins = edit->textMargins();
    // QLineEdit keeps two pixels of its contents free on either side.
    const int room =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
        margins.left() - margins.right() - 4;
    return edit->fontMetrics().horizontalAdvance(edit->text()) > room;
}

// The tooltip of a text box: why it is unavailable, or the mark of a number field that holds
// no number, else the whole text where the box cuts it short.
void showToolTip(QLineEdit* edit)
{
    const QString unavailable = edit->property("unavailable").toString();
    const QString warning = edit->property("numberWarning").toString();
    edit->setToolTip(!unavailable.isEmpty() ? unavailable
                     : !warning.isEmpty()   ? warning
                     : cutShort(edit)       ? edit->text()
                                            : QString());
}

// Whether `key` asks to undo or redo.
bool undoOrRedo(const QKeyEvent& key)
{
    const QKeyCombination keys = key.keyCombination();
    return keys == QKeyCombination(Qt::ControlModifier, Qt::Key_Z) ||
           keys == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z) ||
           keys == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

}  // namespace

QLineEdit* frmmain::createTextBox(const ControlSpec& spec, QWidget* container)
{
    auto* edit = new QLineEdit(QString::fromUtf8(spec.caption), container);
    // No length limit: a savegame line can be longer than QLineEdit's default 32767.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // Undo and Redo are the form's, not the box's own (eventFilter).
    edit->installEventFilter(this);
    // A text longer than the box (an objective) can be read whole in the box's tooltip, unless
    // the box says what Save will make of a number that is none.
    connect(edit, &QLineEdit::textChanged, edit, [edit] { showToolTip(edit); });
    return edit;
}

QComboBox* frmmain::createComboBox(const ControlSpec&, QWidget* container)
{
    auto* list = new DropDownList(container);
    for (const std::string_view owner : kBackpackOwners)
        list->addItem(QString::fromLatin1(owner.data(), static_cast<qsizetype>(owner.size())), 0);
    list->setCurrentIndex(-1);
    // A wheel turned while scrolling past the list must not change the owner Save writes.
    list->installEventFilter(this);
    return list;
}

QCheckBox* frmmain::createCheckBox(const ControlSpec& spec, QWidget* container)
{
    auto* box = new QCheckBox(tr(spec.caption), container);
    box->setChecked(spec.checked);
    return box;
}

QPushButton* frmmain::createButton(const ControlSpec& spec, QWidget* container)
{
    return new QPushButton(tr(spec.caption), container);
}

ImageControl* frmmain::createImage(const ControlSpec& spec, QWidget* container)
{
    auto* image = new ImageControl(container);
    image->setPicture(placeholder_);
    image->setAccessibleName(thumbnailName(spec.index));
    // The thumbnails are one stop of the Tab key; setTabOrder() makes the first one that stop.
    image->setFocusPolicy(Qt::ClickFocus);
    return image;
}

QLabel* frmmain::createLabel(const ControlSpec& spec, QWidget* container)
{
    auto* label = new QLabel(tr(spec.caption), container);
    // The image above it covers its top edge: its text sits at the bottom, clear of it.
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return label;
}

void frmmain::colourQuicksaveLabel()
{
    // Blue like the groups' captions, on the surface of "Savegames", and as readable as they
    // are on a dark palette's.
    const quint32 surface = pfsaves_->BackColor();
    QPalette palette = quicksaveLabel_->palette();
    palette.setColor(QPalette::WindowText, readableOn(vbColor(kCaptionBlue), vbColor(surface)));
    quicksaveLabel_->setPalette(palette);
}

void frmmain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A new palette (the desktop's colour scheme changed): a readable blue for it.
    if (event->type() == QEvent::PaletteChange && quicksaveLabel_)
        colourQuicksaveLabel();
    // Another language chosen: the whole window speaks it at once.
    if (event->type() == QEvent::LanguageChange && controller_)
        retranslateUi();
}

void frmmain::retranslateUi()
{
    // The title marks edits that Save has not written.
    setWindowTitle(appTitle() + QStringLiteral(" " VANDRALIS_VERSION "[*]"));
    fileMenu_->setTitle(tr("File"));
    requiredAction("mnupath")->setText(tr("Select Vandralis path"));
    requiredAction("mnurestore")->setText(tr("Restore points..."));
    requiredAction("mnuend")->setText(tr("Close"));
    editMenu_->setTitle(tr("Edit"));
    requiredAction("mnureload")->setText(tr("Read again from disk"));
    for (const ControlSpec& spec : mainWindowLayout())
        showDesignText(spec);
    // After the fields' names, which Undo and Redo name.
    nameUndoRedo();
    showGameFolder();
    // The texts the commands gave: the group's caption, the thumbnails' descriptions, why a
    // field is unavailable, what is wrong with a number.
    controller_->retranslate();
}

void frmmain::showDesignText(const ControlSpec& spec)
{
    QWidget* w = required(spec.name, spec.index);
    if (spec.field) {
        FieldControl& field = fields_.at(field_index(spec.field));
        field.name = tr(field.englishName);
        w->setAccessibleName(field.name);
    }
    const QString text = tr(spec.caption);
    switch (spec.kind) {
    case ControlKind::Powerframe:
        // The savegame's group is captioned by the commands.
        if (w != pfsavegame_)
            host_.setProperty(*w, "Caption", text);
        break;
    case ControlKind::PfLabel: host_.setProperty(*w, "Caption", text); break;
    case ControlKind::CheckBox:
    case ControlKind::CommandButton: {
        auto* button = static_cast<QAbstractButton*>(w);
        button->setText(text);
        // A longer text than the design's widens its control to the right, where the design
        // leaves room, rather than being cut; the design's own texts fit their width.
        const int designed = twipsToPixels(spec.width);
        button->resize(std::max(designed, button->sizeHint().width()), button->height());
        break;
    }
    case ControlKind::Label: static_cast<QLabel*>(w)->setText(text); break;
    case ControlKind::Image: w->setAccessibleName(thumbnailName(spec.index)); break;
    case ControlKind::TextBox:  // a value, not a text of the design
    case ControlKind::ComboBox:
    case ControlKind::PictureBox: break;
    }
}

void frmmain::nameUndoRedo()
{
    const int undone = history_.undoField();
    const int redone = history_.redoField();
    requiredAction("mnuundo")->setText(
        undone < 0 ? tr("Undo") : tr("Undo %1").arg(fields_.at(std::size_t(undone)).name));
    requiredAction("mnuredo")->setText(
        redone < 0 ? tr("Redo") : tr("Redo %1").arg(fields_.at(std::size_t(redone)).name));
}

void frmmain::createControls()
{
    for (const ControlSpec& spec : mainWindowLayout()) {
        QWidget* container = std::strcmp(spec.container, "frmmain") == 0
                                 ? centralWidget()
                                 : required(spec.container, spec.containerIndex);
        // The field the control shows, if any; its kind decides which pointer is filled.
        FieldControl* field = spec.field ? &fields_.at(field_index(spec.field)) : nullptr;
        QWidget* widget = nullptr;
        switch (spec.kind) {
        case ControlKind::Powerframe:
        case ControlKind::PfLabel: widget = createCustom(spec, container); break;
        case ControlKind::TextBox: {
            QLineEdit* edit = createTextBox(spec, container);
            if (field)
                field->text = edit;
            widget = edit;
            break;
        }
        case ControlKind::ComboBox: {
            QComboBox* list = createComboBox(spec, container);
            if (field)
                field->choice = list;
            widget = list;
            break;
        }
        case ControlKind::CheckBox: {
            QCheckBox* box = createCheckBox(spec, container);
            if (field)
                field->flag = box;
            widget = box;
            break;
        }
        case ControlKind::CommandButton: widget = createButton(spec, container); break;
        case ControlKind::PictureBox: widget = new Panel(container); break;
        case ControlKind::Image: widget = createImage(spec, container); break;
        case ControlKind::Label: widget = createLabel(spec, container); break;
        }
        if (field) {
            field->widget = widget;
            field->englishName = spec.accessibleName;
            field->name = tr(spec.accessibleName);
            widget->setAccessibleName(field->name);
        }

        widget->setObjectName(QString::fromUtf8(spec.name));
        if (spec.index >= 0)
            widget->setProperty("index", spec.index);
        if (spec.kind != ControlKind::Powerframe && spec.kind != ControlKind::PfLabel)
            widget->setGeometry(twipsToRect(spec.left, spec.top, spec.width, spec.height));
        widget->setEnabled(spec.enabled);
        widget->show();
        controls_.insert({QString::fromUtf8(spec.name), spec.index}, widget);
    }
    findNamedControls();
}

void frmmain::findNamedControls()
{
    pfsavegame_ = required<Powerframe>("pfsavegame");
    pfsaves_ = required<Powerframe>("pfsaves");
    chkback_ = required<QCheckBox>("chkback");
    cmdsave_ = required<QPushButton>("cmdsave");
    cmdloadback_ = required<QPushButton>("cmdloadback");
    quicksaveLabel_ = required<QLabel>("Label1");
    colourQuicksaveLabel();
    for (std::size_t i = 0; i < imgsave_.size(); ++i)
        imgsave_[i] = required<ImageControl>("imgsave", int(i));
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (!fields_[i].widget)
            qFatal("frmmain: no control of the layout table shows the field %.*s",
                   int(kFields[i].name.size()), kFields[i].name.data());
    }
}

void frmmain::setTabOrder()
{
    // Only the buttons, check boxes, text boxes and the list take the focus, in this order; the
    // thumbnails follow as one stop, moved within by the arrow keys.
    QWidget* previous = nullptr;
    for (const TabStop& stop : mainWindowTabOrder()) {
        QWidget* next = required(stop.name, stop.index);
        next->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
    for (ImageControl* image : imgsave_) {
        QWidget::setTabOrder(previous, image);
        previous = image;
    }
    imgsave_.front()->setFocusPolicy(Qt::StrongFocus);
}

void frmmain::describeForScreenReaders()
{
    // Each container lists its controls in reading order, not in the order the design makes
    // them in (the last thumbnail first, the island before the main values).
    int place = 0;
    for (const TabStop& stop : mainWindowReadingOrder())
        setReadingPlace(required(stop.name, stop.index), place++);
    for (const CaptionOf& caption : mainWindowCaptions())
        required<pflabel>(caption.caption.name, caption.caption.index)
            ->addBuddy(required(caption.field.name, caption.field.index));
}

void frmmain::focusThumbnail(int index) { imgsave_.at(index)->setFocus(Qt::OtherFocusReason); }

void frmmain::wireEvents()
{
    // Exactly the events that have a command; nothing else of the window reacts.
    for (int i = 0; i < kThumbnailCount; ++i) {
        ImageControl* image = imgsave_.at(i);
        // Which button, and where, does not matter: any release over a thumbnail picks it.
        connect(image, &ImageControl::MouseUp, this,
                [this, i] { controller_->imgsave_MouseUp(i); });
        connect(image, &ImageControl::activated, this, [this, i] { controller_->pickSavegame(i); });
        // Whole savegames between slots: a context menu, or one thumbnail dropped onto
        // another (asked once the drag has ended).
        connect(image, &ImageControl::contextMenuRequested, this,
                [this, i](QPoint at) { popUpThumbnailMenu(this, *controller_, i, at); });
        connect(
            image, &ImageControl::dropped, this,
            [this, i](int from) { controller_->thumbnailDropped(from, i); }, Qt::QueuedConnection);
        connect(image, &ImageControl::moveFocus, this,
                [this, i](int dx, int dy) { focusThumbnail(thumbnailNeighbour(i, dx, dy)); });
        // The thumbnail last in focus is the one Tab comes back to.
        connect(image, &ImageControl::focusEntered, this, [this, image] {
            for (ImageControl* other : imgsave_)
                other->setFocusPolicy(other == image ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }
    // What the player does to a field is a step of the history; what the program puts there is
    // not.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldControl& field = fields_.at(i);
        const auto edited = [this, i] { fieldEditedByPlayer(i); };
        if (field.text)
            connect(field.text, &QLineEdit::textEdited, this, edited);
        if (field.flag)
            connect(field.flag, &QCheckBox::clicked, this, edited);
        if (field.choice)
            connect(field.choice, &QComboBox::activated, this, edited);
        history_.setShown(i, field.text   ? QVariant(field.text->text())
                             : field.flag ? QVariant(field.flag->isChecked())
                                          : QVariant(field.choice->currentIndex()));
    }
    // Keys typed after the focus moved are a step of their own.
    connect(qApp, &QApplication::focusChanged, this, [this] { history_.endTyping(); });
    connect(cmdsave_, &QPushButton::clicked, this, [this] { controller_->cmdsave_Click(); });
    connect(cmdloadback_, &QPushButton::clicked, this,
            [this] { controller_->cmdloadback_Click(); });
    connect(requiredAction("mnupath"), &QAction::triggered, this, [this] {
        controller_->mnupath_Click();
        showGameFolder();
    });
    connect(requiredAction("mnusellang"), &QAction::triggered, this,
            [this] { controller_->mnusellang_Click(); });
    connect(requiredAction("mnuend"), &QAction::triggered, this,
            [this] { controller_->mnuend_Click(); });
    connect(requiredAction("mnurestore"), &QAction::triggered, this,
            [this] { controller_->mnurestore_Click(); });
    connect(requiredAction("mnureload"), &QAction::triggered, this,
            [this] { controller_->mnureload_Click(); });
}

void frmmain::fieldEditedByPlayer(std::size_t field)
{
    const FieldControl& f = fields_.at(field);
    const QVariant value = f.text   ? QVariant(f.text->text())
                           : f.flag ? QVariant(f.flag->isChecked())
                                    : QVariant(f.choice->currentIndex());
    history_.edited(field, value, f.name);
    controller_->fieldEdited(field);
}

void frmmain::showFieldValue(std::size_t field, const QVariant& value)
{
    const FieldControl& f = fields_.at(field);
    if (f.text)
        f.text->setText(value.toString());
    if (f.flag)
        f.flag->setChecked(value.toBool());
    if (f.choice)
        f.choice->setCurrentIndex(value.toInt());
    controller_->fieldEdited(field);
}

QWidget* frmmain::control(const QString& name, int index) const
{
    return controls_.value({name, index}, nullptr);
}

QAction* frmmain::menuAction(const QString& name) const { return menu_.value(name, nullptr); }

// The window's own lookups: the layout table and the code name the same controls, and a name
// one has and the other lacks is a fault of this program, stopped at once with the name.
QWidget* frmmain::requiredWidget(const QString& name, int index) const
{
    QWidget* w = control(name, index);
    if (!w)
        qFatal("frmmain: the layout table has no control %s(%d)", qPrintable(name), index);
    return w;
}

QAction* frmmain::requiredAction(const QString& name) const
{
    QAction* action = menuAction(name);
    if (!action)
        qFatal("frmmain: the menu has no entry %s", qPrintable(name));
    return action;
}

bool frmmain::eventFilter(QObject* watched, QEvent* event)
{
    // A text box would take Ctrl+Z for its own undo, which forgets everything typed elsewhere:
    // the keys go to the form's Undo and Redo instead, wherever the focus is.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        qobject_cast<QLineEdit*>(watched) && undoOrRedo(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        !static_cast<QWidget*>(watched)->hasFocus())
        return true;  // only a list the user is working in turns with the wheel
    return QMainWindow::eventFilter(watched, event);
}

void frmmain::placeOnScreen()
{
    QScreen* s = screen();
    if (!s)
        return;
    // Centred; on a screen too small for it, the title and menu bars stay on the screen.
    const QRect available = s->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    if (frame.top() < available.top())
        frame.moveTop(available.top());
    if (frame.left() < available.left())
        frame.moveLeft(available.left());
    move(frame.topLeft());
}

void frmmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownBefore_)
        return;
    shownBefore_ = true;
    placeOnScreen();
    // The styles draw a control's focus mark only once a key has moved the focus; a Space
    // pressed at start would change a control nobody saw had the focus. The mark shows from
    // the start, however the focus came.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // The focus starts where Tab starts: the first control of the order that can take it.
    for (const TabStop& stop : mainWindowTabOrder()) {
        QWidget* w = required(stop.name, stop.index);
        if (w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void frmmain::setSavegameCaption(const QString& caption)
{
    host_.setProperty(*pfsavegame_, "Caption", caption);
}

void frmmain::setSaveEnabled(bool enabled) { cmdsave_->setEnabled(enabled); }

void frmmain::setLoadBackupEnabled(bool enabled) { cmdloadback_->setEnabled(enabled); }

void frmmain::setRestorePointsEnabled(bool enabled)
{
    requiredAction("mnurestore")->setEnabled(enabled);
}

void frmmain::setReloadEnabled(bool enabled) { requiredAction("mnureload")->setEnabled(enabled); }

void frmmain::setUnsavedEdits(bool unsaved) { setWindowModified(unsaved); }

void frmmain::clearEditHistory() { history_.clear(); }

bool frmmain::createBackupTicked() const { return chkback_->isChecked(); }

QString frmmain::fieldText(std::size_t field) const { return fields_.at(field).text->text(); }

void frmmain::setFieldText(std::size_t field, const QString& text)
{
    // Shown from its start: a long text read from a savegame would otherwise show its end,
    // where the text cursor is left.
    QLineEdit* edit = fields_.at(field).text;
    edit->setText(text);
    edit->setCursorPosition(0);
    history_.setShown(field, text);
}

bool frmmain::fieldFlag(std::size_t field) const { return fields_.at(field).flag->isChecked(); }

void frmmain::setFieldFlag(std::size_t field, bool set)
{
    fields_.at(field).flag->setChecked(set);
    history_.setShown(field, set);
}

int frmmain::fieldChoice(std::size_t field) const
{
    return fields_.at(field).choice->currentIndex();
}

void frmmain::setFieldChoice(std::size_t field, int index)
{
    fields_.at(field).choice->setCurrentIndex(index);
    history_.setShown(field, index);
}

QString frmmain::fieldName(std::size_t field) const { return fields_.at(field).name; }

void frmmain::describeField(std::size_t field)
{
    FieldControl& f = fields_.at(field);
    const QString said = !f.unavailable.isEmpty() ? f.unavailable : f.warning;
    if (f.text) {
        f.text->setProperty("unavailable", f.unavailable);
        f.text->setProperty("numberWarning", f.warning);
        showToolTip(f.text);
    } else {
        f.widget->setToolTip(said);
    }
    f.widget->setAccessibleDescription(said);
}

void frmmain::setFieldAvailable(std::size_t field, bool available, const QString& why)
{
    FieldControl& f = fields_.at(field);
    f.unavailable = available ? QString() : why;
    f.widget->setEnabled(available);
    describeField(field);
}

void frmmain::setFieldWarning(std::size_t field, const QString& warning)
{
    QLineEdit* edit = fields_.at(field).text;
    fields_.at(field).warning = warning;
    describeField(field);
    if (warning.isEmpty()) {
        edit->setPalette(QPalette());  // back to the window's own
        return;
    }
    // A red tint of the field's own background reads in light and dark palettes alike and
    // leaves its text as readable as it was.
    const QColor base = edit->parentWidget()->palette().color(QPalette::Base);
    const QColor red(220, 0, 0);
    auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
    QPalette tinted;
    tinted.setColor(QPalette::Base,
                    QColor(mix(base.red(), red.red()), mix(base.green(), red.green()),
                           mix(base.blue(), red.blue())));
    edit->setPalette(tinted);
}

QSize frmmain::thumbnailSize() const
{
    const ImageControl* image = imgsave_.front();
    return image->size() * image->devicePixelRatioF();
}

void frmmain::setThumbnail(int index, const QImage& picture)
{
    // A picture decoded at the thumbnail's size in device pixels is shown as it is; a smaller
    // one is stretched to it once.
    ImageControl* image = imgsave_.at(index);
    const qreal scale = image->devicePixelRatioF();
    QImage shown = picture;
    if (picture.size() == image->size() * scale)
        shown.setDevicePixelRatio(scale);
    else
        shown = ImageControl::prepared(picture, image->size(), scale);
    image->setPicture(shown);
}

void frmmain::showPlaceholder(int index) { imgsave_.at(index)->setPicture(placeholder_); }

void frmmain::setThumbnailDescription(int index, const QString& text)
{
    ImageControl* image = imgsave_.at(index);
    image->setToolTip(text);
    image->setAccessibleDescription(text);
}

void frmmain::setPickedThumbnail(int index)
{
    for (int i = 0; i < kThumbnailCount; ++i)
        imgsave_.at(i)->setPicked(i == index);
}

void frmmain::closeWindow() { close(); }

}  // namespace vandralis
