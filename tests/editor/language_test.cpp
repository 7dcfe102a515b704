// The language the commands speak: which one start-up takes (the player's choice, else
// Language.dat, else the system's), the choice made in the language window and kept for the
// next start, and every text the commands give the window and its dialogs in German, with
// English back exactly when the player switches back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <functional>
#include <optional>

#include "editor/language.h"
#include "editor/savegame_controller.h"
#include "qt_support.h"
#include "support.h"

namespace vandralis {
namespace {

using test::FakeUi;
using test::RowName;
using test::ScriptedDialogs;
using test::ScriptSpec;
using test::scriptText;
using test::TestFolders;

const QString kEnglishPrompt =
    "Select the dir where u have installed Vandralis (Sample C:\\Vandralis)";
const QString kGermanPrompt = QString::fromUtf8(
    "Wählen sie den Ordner in dem Sie Vandralis installiert haben (Beisp. C:\\Vandralis)");

// --- Which language start-up takes ---

struct OrderCase {
    const char* name;
    std::optional<QString> chosen;       // in the language window, at an earlier run
    std::optional<QString> languageDat;  // beside the program
    QStringList system;                  // the system's languages, most preferred first
    QString lang;
};

// By its name: GoogleTest would otherwise print the row's bytes, padding and all.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class LanguageOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LanguageOrder, IsTheChoiceElseLanguageDatElseTheSystems)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(startLanguage(c.chosen, c.languageDat, c.system), c.lang);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageOrder,
    ::testing::Values(
        OrderCase{"german_system", {}, {}, {"de-DE", "de"}, "Ger"},
        OrderCase{"austrian_system", {}, {}, {"de-AT"}, "Ger"},
        OrderCase{"english_system", {}, {}, {"en-GB", "en"}, "Eng"},
        OrderCase{"c_locale", {}, {}, {"C"}, "Eng"},
        // A system that names no language at all.
        OrderCase{"no_languages", {}, {}, {}, "Eng"},
        OrderCase{"french_system", {}, {}, {"fr-FR", "fr"}, "Eng"},
        // LANGUAGE=fr:de: the first the editor speaks.
        OrderCase{"french_then_german", {}, {}, {"fr-FR", "de-DE"}, "Ger"},
        OrderCase{"english_before_german", {}, {}, {"en-US", "de-DE"}, "Eng"},
        OrderCase{"language_dat_eng_on_a_german_system", {}, "Eng", {"de-DE"}, "Eng"},
        OrderCase{"language_dat_ger_on_an_english_system", {}, "Ger", {"en-US"}, "Ger"},
        // Language.dat is read as it always was: only "Ger" is German.
        OrderCase{"language_dat_lower_case_on_a_german_system", {}, "ger", {"de-DE"}, "ger"},
        OrderCase{"blank_language_dat_on_a_german_system", {}, "", {"de-DE"}, ""},
        OrderCase{"choice_over_language_dat", "Ger", "Eng", {"en-US"}, "Ger"},
        OrderCase{"choice_over_a_german_system", "Eng", "Ger", {"de-DE"}, "Eng"}),
    RowName());

class ChosenLanguage : public ::testing::Test {
protected:
    // The next test starts in English, whatever this one chose.
    void TearDown() override { useLanguage(kEnglish); }

    static void writeChoice(const TestFolders& folders, const QByteArray& lang)
    {
        ASSERT_TRUE(QDir().mkpath(folders.user()));
        TestFolders::write(folders.user() + "/ChosenLanguage.dat", lang + "\r\n");
    }
};

// The files as a player leaves them: the language chosen at an earlier run is kept in the
// user's folder and wins over Language.dat beside the program, in both directions; the
// first-run prompt and the thanks follow.
TEST_F(ChosenLanguage, TheChoiceKeptInTheUsersFolderWinsOverLanguageDatAtTheFirstRun)
{
    const struct {
        const char* what;
        std::optional<QByteArray> chosen;
        std::optional<QByteArray> languageDat;
        QString prompt;
        QString thanks;
    } cases[] = {
        {"Language.dat Ger alone", std::nullopt, "Ger", kGermanPrompt,
         QString::fromUtf8("Danke! Bitte starten Sie das Programm jetzt neu!")},
        {"chosen English over Language.dat Ger", "Eng", "Ger", kEnglishPrompt,
         "Thanks! Plz restart the program now!"},
        {"chosen German over Language.dat Eng", "Ger", "Eng", kGermanPrompt,
         QString::fromUtf8("Danke! Bitte starten Sie das Programm jetzt neu!")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TestFolders folders;
        if (k.chosen)
            writeChoice(folders, *k.chosen);
        if (k.languageDat)
            TestFolders::write(folders.program() + "/Language.dat", *k.languageDat + "\r\n");
        FakeUi ui;
        ScriptedDialogs dialogs;
        dialogs.folderAnswers.push_back(folders.game());
        SavegameController controller(ui, dialogs, folders.settings());
        EXPECT_FALSE(controller.Form_Load());
        ASSERT_EQ(dialogs.shown.size(), 2u) << dialogs.allText().toStdString();
        EXPECT_EQ(dialogs.shown[0].title, k.prompt);
        EXPECT_EQ(dialogs.shown[1].text, k.thanks);
    }
}

// Choosing in the language window: the commands speak it at once, it is kept in the user's
// folder (never beside the program, which may be another user's too), and the next start
// speaks it; choosing the language in use changes nothing.
TEST_F(ChosenLanguage, AChoiceInTheLanguageWindowIsSpokenAtOnceAndAtTheNextStart)
{
    TestFolders f;
    f.writePathDat(f.game());
    f.writeSave("Slot1.n", scriptText({}));
    FakeUi ui;
    ScriptedDialogs dialogs;
    SavegameController c(ui, dialogs, f.settings());
    ASSERT_TRUE(c.Form_Load());
    EXPECT_EQ(c.lang(), "Eng");
    c.pickSavegame(0);
    ASSERT_EQ(ui.caption, "Savegame - 1");

    dialogs.languageChoices = {"Ger"};
    c.mnusellang_Click();
    ASSERT_EQ(dialogs.count("language"), 1);
    EXPECT_EQ(dialogs.shown.back().text, "Eng") << "the language in use is the one marked";
    EXPECT_EQ(c.lang(), "Ger");
    // The window hears of the change as an event and has the commands say their texts again.
    c.retranslate();
    EXPECT_EQ(ui.caption, "Spielstand - 1");
    EXPECT_EQ(TestFolders::read(f.user() + "/ChosenLanguage.dat"), "Ger\r\n");
    EXPECT_FALSE(QFile::exists(f.program() + "/ChosenLanguage.dat"));
    EXPECT_EQ(dialogs.count("warn"), 0) << dialogs.allText().toStdString();

    // The language in use chosen again: nothing to write.
    ASSERT_TRUE(QFile::remove(f.user() + "/ChosenLanguage.dat"));
    dialogs.languageChoices = {"Ger"};
    c.mnusellang_Click();
    EXPECT_FALSE(QFile::exists(f.user() + "/ChosenLanguage.dat"));
    dialogs.languageChoices = {"Eng", "Ger"};
    c.mnusellang_Click();
    EXPECT_EQ(TestFolders::read(f.user() + "/ChosenLanguage.dat"), "Ger\r\n");

    // The next start, in English by everything else, speaks German.
    useLanguage(kEnglish);
    FakeUi next;
    ScriptedDialogs none;
    SavegameController again(next, none, f.settings());
    ASSERT_TRUE(again.Form_Load());
    EXPECT_EQ(again.lang(), "Ger");
    again.retranslate();
    EXPECT_EQ(next.caption, "Spielstand - Keiner");
}

// A choice that cannot be kept (the user's settings folder cannot be made: a file stands where
// it would go) is spoken for this run, and the player is told which file and why, in the new
// language.
TEST_F(ChosenLanguage, AChoiceThatCannotBeKeptIsSpokenForThisRunAndSaysSo)
{
    TestFolders f;
    f.writePathDat(f.game());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(f.user()).path()));
    TestFolders::write(f.user(), "a file, not a folder");
    FakeUi ui;
    ScriptedDialogs dialogs;
    SavegameController c(ui, dialogs, f.settings());
    ASSERT_TRUE(c.Form_Load());
    dialogs.languageChoices = {"Ger"};
    c.mnusellang_Click();
    EXPECT_EQ(c.lang(), "Ger");
    ASSERT_EQ(dialogs.count("warn"), 1) << dialogs.allText().toStdString();
    const QString file = QDir::toNativeSeparators(f.user() + "/ChosenLanguage.dat");
    EXPECT_EQ(dialogs.shown.back().title, "Vandralis - Spielstand-Editor");
    EXPECT_EQ(dialogs.shown.back().text,
              QString::fromUtf8("%1 konnte nicht geschrieben werden: der Ordner %2 kann nicht "
                                "angelegt werden.\nDie Sprache gilt, bis der Editor geschlossen "
                                "wird; der nächste Start verwendet wieder die bisherige.")
                  .arg(file, QDir::toNativeSeparators(f.user())));

    useLanguage(kEnglish);
    FakeUi next;
    ScriptedDialogs none;
    SavegameController again(next, none, f.settings());
    ASSERT_TRUE(again.Form_Load());
    EXPECT_EQ(again.lang(), "Eng");
}

// --- The catalogue ---

// Each German text keeps its English text's placeholders, each as often, so that no file name,
// field or reason goes missing or twice in German; none is empty.
TEST(GermanCatalogue, EveryTranslationKeepsThePlaceholdersOfItsSource)
{
    QFile ts(QStringLiteral(VANDRALIS_GERMAN_TS));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly)) << VANDRALIS_GERMAN_TS;
    QXmlStreamReader xml(&ts);
    const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    const auto placeholders = [&](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
            found << m.captured();
        found.sort();
        return found;
    };
    int messages = 0;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value("type").toString();
            const QString translation = xml.readElementText();
            SCOPED_TRACE(source.toStdString());
            ++messages;
            EXPECT_EQ(type, "") << "unfinished or vanished";
            EXPECT_FALSE(translation.isEmpty());
            EXPECT_EQ(placeholders(translation), placeholders(source)) << translation.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 100);
}

// --- Every text of the commands in German ---

// What the commands gave the window and its dialogs in one scenario.
struct Said {
    std::vector<ScriptedDialogs::Shown> dialogs;
    QStringList window;  // the group's caption, the thumbnails' descriptions, why fields are
                         // unavailable, the numbers' marks, one a line, "" where there is none;
                         // nothing when the window was never shown (a first run)
};

Said said(const FakeUi& ui, const ScriptedDialogs& dialogs)
{
    Said s{dialogs.shown, {ui.caption}};
    // What the slot chooser listed: each slot's name and what it holds.
    for (const std::vector<SlotChoice>& listed : dialogs.listedSlots)
        for (const SlotChoice& choice : listed)
            s.window << choice.name << choice.holds;
    for (const QString& d : ui.descriptions)
        s.window << d;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        s.window << ui.unavailableWhy.at(i);
        if (kFields[i].text)
            s.window << ui.warnings.at(i);
    }
    return s;
}

// A scenario: the game folder's files, then what the player does.
struct Scenario {
    const char* name;
    std::function<void(TestFolders&, ScriptedDialogs&)> prepare;
    std::function<void(SavegameController&, FakeUi&, TestFolders&)> play;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

void pathAndSlot1(TestFolders& f, ScriptedDialogs&)
{
    f.writePathDat(f.game());
    f.writeSave("Slot1.n", scriptText({}));
}

// The first runs, which end before the window is shown.
const Scenario kFirstRuns[] = {
    {"first_run", [](TestFolders& f, ScriptedDialogs& d) { d.folderAnswers.push_back(f.game()); },
     [](SavegameController&, FakeUi&, TestFolders&) {}},
    {"first_run_of_a_folder_without_run_save",
     [](TestFolders& f, ScriptedDialogs& d) { d.folderAnswers.push_back(f.root()); },
     [](SavegameController&, FakeUi&, TestFolders&) {}},
};

// The window shown, and what a player does in it.
const Scenario kScenarios[] = {
    {"thumbnails_and_a_pick",
     [](TestFolders& f, ScriptedDialogs& d) {
         pathAndSlot1(f, d);
         f.writeThumbnail("Slot5.bmp", Qt::gray);
     },
     [](SavegameController& c, FakeUi&, TestFolders&) { c.pickSavegame(0); }},
    {"a_slot_without_a_savegame", pathAndSlot1,
     [](SavegameController& c, FakeUi&, TestFolders&) { c.pickSavegame(4); }},
    {"a_savegame_without_island_and_objective",
     [](TestFolders& f, ScriptedDialogs&) {
         f.writePathDat(f.game());
         f.writeSave("Slot2.n", ".settimeofday 60.000000\r\n.createandselvehiclewithname "
                                "\"char_0\"\r\n.setenergy 5.000000\r\n.setcanfly true\r\n");
     },
     [](SavegameController& c, FakeUi&, TestFolders&) { c.pickSavegame(1); }},
    {"an_unreadable_savegame",
     [](TestFolders& f, ScriptedDialogs&) {
         f.writePathDat(f.game());
         ASSERT_EQ(::mkfifo(QFile::encodeName(f.saveFile("Slot3.n")).constData(), 0600), 0);
     },
     [](SavegameController& c, FakeUi&, TestFolders&) { c.pickSavegame(2); }},
    {"numbers_that_are_none_and_save_asks", pathAndSlot1,
     [](SavegameController& c, FakeUi& ui, TestFolders&) {
         c.pickSavegame(0);
         ui.text("charEnergy") = "abc";
         ui.text("charMaxArtefacts") = "3.5";
         c.fieldEdited(field_index("charEnergy"));
         c.fieldEdited(field_index("charMaxArtefacts"));
         c.cmdsave_Click();
     }},
    {"a_field_that_cannot_be_written", pathAndSlot1,
     [](SavegameController& c, FakeUi& ui, TestFolders&) {
         c.pickSavegame(0);
         ui.text("objective") = "two\nlines";
         c.cmdsave_Click();
     }},
    {"the_game_saved_meanwhile", pathAndSlot1,
     [](SavegameController& c, FakeUi& ui, TestFolders& f) {
         c.pickSavegame(0);
         ui.text("objective") = "Sail west";
         ScriptSpec later;
         later.objective = "saved by the game";
         f.writeSave("Slot1.n", scriptText(later));
         c.cmdsave_Click();
     }},
    {"no_restore_points_yet", pathAndSlot1,
     [](SavegameController& c, FakeUi&, TestFolders&) {
         c.pickSavegame(0);
         c.mnurestore_Click();
     }},
    {"reading_again_over_edits", pathAndSlot1,
     [](SavegameController& c, FakeUi& ui, TestFolders&) {
         c.pickSavegame(0);
         ui.text("objective") = "Sail west";
         c.mnureload_Click();
     }},
    {"a_savegame_copied_over_another",
     [](TestFolders& f, ScriptedDialogs& d) {
         pathAndSlot1(f, d);
         f.writeSave("Slot2.n", scriptText({}));
         d.slotAnswers.push_back(2);
         d.confirmAnswers.push_back(true);
     },
     [](SavegameController& c, FakeUi&, TestFolders&) { c.copyToSlot(0); }},
    {"two_savegames_swapped",
     [](TestFolders& f, ScriptedDialogs& d) {
         pathAndSlot1(f, d);
         f.writeThumbnail("Slot1.bmp", Qt::red);
         d.slotAnswers.push_back(21);
         d.confirmAnswers.push_back(true);
     },
     [](SavegameController& c, FakeUi&, TestFolders&) { c.swapWithSlot(0); }},
    {"a_savegame_moved_to_the_trash",
     [](TestFolders& f, ScriptedDialogs& d) {
         pathAndSlot1(f, d);
         d.confirmAnswers.push_back(true);
     },
     [](SavegameController& c, FakeUi&, TestFolders&) { c.moveToTrash(0); }},
    {"nothing_to_copy_or_swap", pathAndSlot1,
     [](SavegameController& c, FakeUi&, TestFolders&) {
         c.copyToSlot(5);
         c.swapWithSlot(5);
     }},
    {"a_thumbnail_dropped_onto_another",
     [](TestFolders& f, ScriptedDialogs& d) {
         pathAndSlot1(f, d);
         f.writeSave("Quicksave.n", scriptText({}));
         d.askAnswers.push_back(0);  // Copy
     },
     [](SavegameController& c, FakeUi&, TestFolders&) { c.thumbnailDropped(0, 20); }},
    {"a_backup_loaded",
     [](TestFolders& f, ScriptedDialogs& d) {
         pathAndSlot1(f, d);
         f.writeSave("Slot1.bak", scriptText({}));
     },
     [](SavegameController& c, FakeUi&, TestFolders&) {
         c.pickSavegame(0);
         c.cmdloadback_Click();
     }},
};

class InGerman : public ::testing::TestWithParam<Scenario> {
protected:
    void TearDown() override { useLanguage(kEnglish); }

    // The scenario played on fresh folders, in English or, chosen at an earlier run, German.
    static Said play(const Scenario& s, bool german)
    {
        TestFolders f;
        ScriptedDialogs dialogs;
        s.prepare(f, dialogs);
        if (german) {
            EXPECT_TRUE(QDir().mkpath(f.user()));
            TestFolders::write(f.user() + "/ChosenLanguage.dat", "Ger\r\n");
        }
        FakeUi ui;
        SavegameController c(ui, dialogs, f.settings());
        const bool shown = c.Form_Load();
        if (shown) {
            c.retranslate();  // as the window has it do once it is made
            s.play(c, ui, f);
        }
        Said result = said(ui, dialogs);
        if (!shown)
            result.window.clear();
        useLanguage(kEnglish);
        return result;
    }
};

// Whatever the commands say, to the window or in a dialog, is German; what is empty in English
// (no mark, nothing unavailable) stays empty. The game's own folder prompt is the German one.
TEST_P(InGerman, EveryTextTheCommandsGiveIsGerman)
{
    const Said english = play(GetParam(), false);
    const Said german = play(GetParam(), true);
    ASSERT_EQ(german.dialogs.size(), english.dialogs.size())
        << "the same dialogs in both languages";
    ASSERT_FALSE(english.dialogs.empty() && english.window.join("").isEmpty());
    for (std::size_t i = 0; i < english.dialogs.size(); ++i) {
        const auto& e = english.dialogs[i];
        const auto& g = german.dialogs[i];
        SCOPED_TRACE((e.kind + ": " + e.text).toStdString());
        EXPECT_EQ(g.kind, e.kind);
        EXPECT_NE(g.title, e.title) << g.title.toStdString();
        if (!e.text.isEmpty() || !g.text.isEmpty()) {
            EXPECT_NE(g.text, e.text) << g.text.toStdString();
        }
        if (e.kind == "confirm") {
            EXPECT_NE(g.accept, e.accept) << g.accept.toStdString();
        }
    }
    ASSERT_EQ(german.window.size(), english.window.size());
    for (qsizetype i = 0; i < english.window.size(); ++i) {
        SCOPED_TRACE(english.window[i].toStdString());
        if (english.window[i].isEmpty()) {
            EXPECT_EQ(german.window[i], "");
        } else {
            EXPECT_NE(german.window[i], english.window[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FirstRuns, InGerman, ::testing::ValuesIn(kFirstRuns), RowName());
INSTANTIATE_TEST_SUITE_P(Scenarios, InGerman, ::testing::ValuesIn(kScenarios), RowName());

class SwitchingLanguage : public InGerman {};

// Switching while the editor is open: every text the commands gave is said again in German,
// and back in English exactly as it was, in every scenario's end state.
TEST_P(SwitchingLanguage, BackGivesTheEnglishTextsExactly)
{
    TestFolders f;
    ScriptedDialogs dialogs;
    GetParam().prepare(f, dialogs);
    FakeUi ui;
    SavegameController c(ui, dialogs, f.settings());
    ASSERT_TRUE(c.Form_Load());
    GetParam().play(c, ui, f);
    const auto windowTexts = [&] { return said(ui, dialogs).window.join('\n').toStdString(); };
    const std::string english = windowTexts();

    dialogs.languageChoices = {"Ger"};
    c.mnusellang_Click();
    c.retranslate();
    EXPECT_NE(windowTexts(), english);
    dialogs.languageChoices = {"Eng"};
    c.mnusellang_Click();
    c.retranslate();
    EXPECT_EQ(windowTexts(), english);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SwitchingLanguage, ::testing::ValuesIn(kScenarios), RowName());

}  // namespace
}  // namespace vandralis
