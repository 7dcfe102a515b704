// The window in German and back: every text a player reads or a screen reader is told changes
// at once when the language is chosen in the language window, English comes back exactly, the
// German captions fit the design's room as the English ones do, and the English window keeps
// the design's pixels.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "controls/pflabel.h"
#include "controls/picture_box.h"
#include "controls/powerframe.h"
#include "controls/twips.h"
#include "controls/vb_label.h"
#include "editor/language.h"
#include "window/frmmain.h"
#include "window/language_window.h"
#include "window/layout_table.h"
#include "window/restore_dialog.h"
#include "window/slot_chooser.h"
#include "window/thumbnail_menu.h"
#include "window/widget_dialogs.h"
#include "window_fixture.h"

namespace vandralis {
namespace {

using test::ScriptSpec;
using test::scriptText;
using test::TestFolders;

// The texts that are the same in German: the captions of the positions, and the language
// item, which keeps its German caption in English too. Anything else the same in both
// languages is a text that missed its translation.
const QStringList kSameInGerman = {
    "Position:", "X:", "Y:", "Z:", QString::fromUtf8("Sprache wählen")};

// Where a widget is, by the names of it and its parents: "frmmain/pfsavegame/pfchar/txt(2)".
QString pathOf(const QObject* o)
{
    QStringList names;
    for (; o; o = o->parent()) {
        QString name = o->objectName();
        if (name.isEmpty()) {
            // An unnamed one by its class and its place among its parent's children.
            const int place = o->parent() ? int(o->parent()->children().indexOf(o)) : 0;
            name = QStringLiteral("%1#%2").arg(o->metaObject()->className()).arg(place);
        }
        if (const QVariant index = o->property("index"); index.isValid())
            name += QStringLiteral("(%1)").arg(index.toInt());
        names.prepend(name);
    }
    return names.join('/');
}

// Every text of the window a player reads or a screen reader is told, by where it is. The
// values of the fields are the savegame's, not the window's: they are left out.
QMap<QString, QString> textsOf(frmmain& window)
{
    QMap<QString, QString> texts;
    const auto add = [&](const QString& where, const QString& text) { texts[where] = text; };
    add("title", window.windowTitle());
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* w : widgets) {
        const QString where = pathOf(w);
        if (const QVariant caption = w->property("Caption"); caption.isValid())
            add(where + ":caption", caption.toString());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(where + ":text", button->text());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(where + ":text", label->text());
        if (auto* menu = qobject_cast<QMenu*>(w))
            add(where + ":title", menu->title());
        auto* edit = qobject_cast<QLineEdit*>(w);
        // A text box cut short shows its own value as its tip.
        if (!edit || w->toolTip() != edit->text())
            add(where + ":tooltip", w->toolTip());
        add(where + ":statustip", w->statusTip());
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
            // A text box's name is its value where it has no name of its own.
            if (!edit || !w->accessibleName().isEmpty())
                add(where + ":name", a->text(QAccessible::Name));
            add(where + ":description", a->text(QAccessible::Description));
        }
    }
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->isSeparator() || action->objectName().isEmpty())
            continue;
        add(action->objectName() + ":text", action->text());
        add(action->objectName() + ":tooltip", action->toolTip());
    }
    return texts;
}

class WindowLanguage : public test::WindowTest {
protected:
    void TearDown() override { useLanguage(kEnglish); }

    // Chosen as a player does: File > "Sprache wählen", then the language in its window.
    void choose(const QString& lang)
    {
        dialogs.languageChoices = {lang};
        window->menuAction("mnusellang")->trigger();
        // The change reaches the window as an event, at once.
        QCoreApplication::processEvents();
    }
    QAbstractButton* buttonOf(const char* name) const
    {
        return qobject_cast<QAbstractButton*>(window->control(name));
    }
};

// A window with something of everything the commands say: thumbnails with and without a
// savegame, a savegame without its island, a number that is none, a step to undo.
TEST_F(WindowLanguage, EveryTextIsGermanAndEnglishAgainExactly)
{
    f.writeSave("Slot1.n", scriptText({}));
    f.writeSave("Slot2.n", ".settimeofday 60.000000\r\n.createandselvehiclewithname \"char_0\"\r\n"
                           ".setenergy 5.000000\r\n.setcanfly true\r\n");
    f.writeThumbnail("Slot5.bmp", Qt::gray);
    start();
    window->controller().pickSavegame(1);
    txt(2)->setFocus();
    txt(2)->selectAll();
    QTest::keyClicks(txt(2), "abc");
    ASSERT_EQ(window->menuAction("mnuundo")->text(), "Undo Energy");
    const QMap<QString, QString> english = textsOf(*window);

    choose("Ger");
    const QMap<QString, QString> german = textsOf(*window);
    ASSERT_EQ(german.keys(), english.keys());
    int translated = 0;
    for (auto e = english.cbegin(); e != english.cend(); ++e) {
        const QString& g = german[e.key()];
        SCOPED_TRACE((e.key() + ": " + e.value() + " / " + g).toStdString());
        if (e.value().isEmpty()) {
            EXPECT_EQ(g, "");
        } else if (kSameInGerman.contains(e.value())) {
            EXPECT_EQ(g, e.value());
        } else {
            EXPECT_NE(g, e.value());
            ++translated;
        }
    }
    EXPECT_GT(translated, 100);
    // A sample as a German player reads it.
    EXPECT_EQ(window->windowTitle(), "Vandralis - Spielstand-Editor 0.1[*]");
    EXPECT_EQ(caption(), "Spielstand - 2");
    EXPECT_EQ(window->menuAction("mnufile")->text(), "Datei");
    EXPECT_EQ(window->menuAction("mnusellang")->text(), QString::fromUtf8("Sprache wählen"));
    EXPECT_EQ(window->menuAction("mnuundo")->text(), QString::fromUtf8("Rückgängig: Energie"));
    EXPECT_EQ(txt(13)->toolTip(), "Dieser Spielstand hat keine Insel");
    EXPECT_EQ(txt(2)->toolTip(), QString::fromUtf8("„abc“ ist keine Zahl; Speichern schreibt "
                                                   ".setenergy abc.000000"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(txt(4))->text(QAccessible::Name),
              "Position X der Figur");

    choose("Eng");
    const QMap<QString, QString> again = textsOf(*window);
    ASSERT_EQ(again.keys(), english.keys());
    for (auto e = english.cbegin(); e != english.cend(); ++e)
        EXPECT_EQ(again[e.key()].toStdString(), e.value().toStdString()) << e.key().toStdString();
}

// The language is chosen in the window the menu item opens: "Deutsch" and "English", the one in
// use marked; a click or the arrow keys switch the editor while the window stays open, with
// Qt's own words (its Close button) too, and Close ends it.
TEST_F(WindowLanguage, TheLanguageWindowSwitchesTheEditorAtOnce)
{
    start();
    WidgetDialogs real(window.get());
    bool checked = false;
    QTimer::singleShot(0, window.get(), [&] {
        auto* chooser = qobject_cast<LanguageWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr) << "the language window is modal";
        const auto close = [&] { return chooser->buttons()->button(QDialogButtonBox::Close); };
        EXPECT_EQ(chooser->windowTitle(), QString::fromUtf8("Sprache wählen"));
        EXPECT_EQ(chooser->choice("Ger")->text(), "Deutsch");
        EXPECT_EQ(chooser->choice("Eng")->text(), "English");
        EXPECT_TRUE(chooser->choice("Eng")->isChecked());
        EXPECT_FALSE(chooser->choice("Ger")->isChecked());
        // The keys start on the language in use (the offscreen platform activates no second
        // window; the focus goes there when the window is active).
        EXPECT_EQ(chooser->focusWidget(), chooser->choice("Eng"));
        EXPECT_EQ(close()->text(), "Close");

        QTest::mouseClick(chooser->choice("Ger"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->windowTitle(), "Vandralis - Spielstand-Editor 0.1[*]");
        EXPECT_EQ(caption(), "Spielstand - Keiner");
        EXPECT_EQ(buttonOf("cmdsave")->text(), "Speichern");
        EXPECT_EQ(close()->text(), QString::fromUtf8("Schließen")) << "Qt's own catalogue";
        EXPECT_TRUE(chooser->isVisible());

        QTest::keyClick(chooser->choice("Ger"), Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_TRUE(chooser->choice("Eng")->isChecked());
        EXPECT_EQ(buttonOf("cmdsave")->text(), "Save");
        QTest::keyClick(chooser->choice("Eng"), Qt::Key_Up);
        QCoreApplication::processEvents();
        EXPECT_EQ(buttonOf("cmdsave")->text(), "Speichern");
        checked = true;
        QTest::keyClick(chooser, Qt::Key_Escape);
    });
    real.chooseLanguage(window->controller().lang(),
                        [&](const QString& lang) { window->controller().chooseLanguage(lang); });
    EXPECT_TRUE(checked);
    EXPECT_EQ(window->controller().lang(), "Ger");
    EXPECT_EQ(TestFolders::read(f.user() + "/ChosenLanguage.dat"), "Ger\r\n");
}

// Where the design puts each control, in pixels.
QRect designRect(const ControlSpec& spec)
{
    return twipsToRect(spec.left, spec.top, spec.width, spec.height);
}

// The English window is the design, pixel for pixel: a translation widens nothing there.
TEST_F(WindowLanguage, TheEnglishWindowKeepsTheDesignsGeometry)
{
    start();
    choose("Ger");
    choose("Eng");
    for (const ControlSpec& spec : mainWindowLayout()) {
        QWidget* w = window->control(spec.name, spec.index);
        SCOPED_TRACE(pathOf(w).toStdString());
        if (spec.kind == ControlKind::Powerframe || spec.kind == ControlKind::PfLabel) {
            EXPECT_EQ(w->pos(), designRect(spec).topLeft());
        } else {
            EXPECT_EQ(w->geometry(), designRect(spec));
        }
    }
}

// In German every caption ends before the control beside it, every check box and button shows
// its whole text, and every control stays inside its container: a German word never runs into
// a field or out of the window.
TEST_F(WindowLanguage, TheGermanCaptionsFitTheDesignsRoom)
{
    start();
    choose("Ger");
    int captions = 0;
    for (const ControlSpec& spec : mainWindowLayout()) {
        QWidget* w = window->control(spec.name, spec.index);
        SCOPED_TRACE(pathOf(w).toStdString());
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        }
        if (!qobject_cast<pflabel*>(w) && !qobject_cast<QLabel*>(w))
            continue;
        const QRect c = w->geometry();
        for (QObject* o : w->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == w || other->objectName().isEmpty())
                continue;
            const QRect r = other->geometry();
            if (r.top() > c.bottom() || c.top() > r.bottom() || r.left() <= c.left())
                continue;
            ++captions;
            EXPECT_LT(c.right() + 1, r.left()) << pathOf(other).toStdString();
        }
    }
    EXPECT_GE(captions, 10);
    // "Schnellsp. ^" in its blue letters, inside its box.
    window->show();
    QLabel* label = qobject_cast<QLabel*>(window->control("Label1"));
    const QImage drawn = label->grab().toImage();
    int right = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, y).blue() > 150 && drawn.pixelColor(x, y).red() < 150)
                right = std::max(right, x);
    ASSERT_GE(right, 0) << "no letters drawn";
    EXPECT_LT(right, label->width() - 1) << "letters cut off on the right";
}

// The longest German caption of the group, the quick-save's backup of another day loaded and
// the game's save since, is read whole, as the English one is.
TEST_F(WindowLanguage, TheLongestGermanCaptionFitsItsFrame)
{
    f.writeSave("Quicksave.n", scriptText({}));
    f.writeSave("Quicksave.bak", scriptText({}));
    {
        QFile backup(f.saveFile("Quicksave.bak"));
        ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
        ASSERT_TRUE(backup.setFileTime(QDateTime(QDate(2024, 11, 28), QTime(22, 58, 58)),
                                       QFileDevice::FileModificationTime));
    }
    start();
    choose("Ger");
    window->controller().pickSavegame(20);
    button("cmdloadback")->click();
    ScriptSpec later;
    later.objective = "saved by the game";
    f.writeSave("Quicksave.n", scriptText(later));
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption().contains("extern"); }, 3000));
    EXPECT_EQ(caption(), QString::fromUtf8("Schnellspeicherstand (Backup von 2024-11-28 22:58:58; "
                                           "Speichern schreibt es) (extern geändert; F5 liest "
                                           "neu)"));
    auto* frame = qobject_cast<Powerframe*>(window->control("pfsavegame"));
    const QRect text = frame->lbl()->geometry().translated(frame->pct()->pos());
    EXPECT_LT(text.right(), frame->width() - 2) << text.right() << " of " << frame->width();
}

// The dialogs are made in the language in use: the restore points' list (its title, its words
// around each point, its buttons, its name for screen readers) and the wait for the game.
TEST_F(WindowLanguage, TheDialogsSpeakTheLanguageInUse)
{
    start();
    const std::vector<RestoreChoice> points = {
        {2, "13.12.26 05:10:03", "", true, false, {}, QImage(), {}},
        {1, "13.12.26 05:02:17", "", false, true, {{"Energie", "100", "75"}}, QImage(), {}},
    };
    const auto restoreTexts = [&] {
        RestoreDialog dialog(window->controller().lang() == kGerman ? "Speicherplatz 3" : "Slot 3",
                             points);
        QStringList texts = {dialog.windowTitle(), dialog.list()->accessibleName(),
                             dialog.restoreButton()->text()};
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            texts << button->text();
        for (int row = 0; row < dialog.list()->count(); ++row)
            texts << dialog.list()->item(row)->text();
        return texts;
    };
    const auto waitText = [&] {
        WidgetDialogs real(window.get());
        real.waitingFor("Slot3.n", QString());
        auto* wait = window->findChild<QProgressDialog*>();
        const QStringList texts = {wait ? wait->labelText() : QString(),
                                   wait ? wait->windowTitle() : QString()};
        real.doneWaiting();
        return texts;
    };
    // The slot chooser and a thumbnail's context menu.
    const auto slotTexts = [&] {
        SlotChooser chooser("title", "prompt", {{1, "Slot 1", "No savegame", QImage(), true}});
        QStringList texts = {chooser.findChild<QListWidget*>()->accessibleName()};
        for (QPushButton* button : chooser.findChildren<QPushButton*>())
            texts << button->text();
        QMenu* menu = popUpThumbnailMenu(window.get(), window->controller(), 0, QPoint(10, 10));
        for (QAction* action : menu->actions())
            texts << action->text();
        menu->close();
        return texts;
    };
    const QStringList english = restoreTexts() + waitText() + slotTexts();
    choose("Ger");
    const QStringList german = restoreTexts() + waitText() + slotTexts();
    ASSERT_EQ(german.size(), english.size());
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(german[i].toStdString(), english[i].toStdString());
    EXPECT_EQ(german[0], "Wiederherstellungspunkte: Speicherplatz 3");
    EXPECT_TRUE(german.contains(QString::fromUtf8("05:02:17 \u2014  \u2014 der Spielstand, wie er "
                                                  "zuerst vorgefunden wurde\nNach dem "
                                                  "Wiederherstellen: Energie 100 (jetzt 75)")
                                    .prepend("13.12.26 ")))
        << german.join(" | ").toStdString();
    EXPECT_TRUE(german.contains("Warten, bis das Spiel Slot3.n fertig geschrieben hat..."));
    EXPECT_TRUE(german.contains(QString::fromUtf8("Auf Speicherplatz kopieren…")));
    EXPECT_TRUE(german.contains("Abbrechen")) << "Qt's own Cancel";
}

}  // namespace
}  // namespace vandralis
