#pragma once

// Shared by the savefiles and window tests: a fresh game folder, a program folder and a user's
// settings folder in a temporary directory, scripted answers for every dialog, a window
// without widgets, and a savegame script builder.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "editor/editor_ui.h"
#include "savefiles/settings_file.h"
#include "script/save_values.h"

namespace vandralis::test {

// With no language chosen and no Language.dat the editor speaks the system's: the tests, which
// read its English texts, run as on an English system, whatever the machine's. Called before
// the application object is made; the tests of German choose it as a player does.
inline void runAsOnAnEnglishSystem()
{
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "C.UTF-8");
}

// A savegame script as the game writes it, CR LF, with the values given; every value line is
// surrounded by lines the editor does not touch.
struct ScriptSpec {
    std::string time = "480.000000";
    std::string objective = "Find the crystal";
    std::string energy = "75.000000";
    std::string maxEnergy = "100.000000";
    std::string pos = "120.500000 -4.000000 330.000000";
    std::string charDir = "90.000000";
    std::string artefacts = "3";
    std::string canFly = "false";
    char backpack = 'g';
    std::string islandPos = "12.000000 0.000000 -7.250000";
    std::string islandDir = "45.000000";
};

inline QByteArray scriptText(const ScriptSpec& s)
{
    const std::string lines[] = {
        "; savegame",
        ".loadworld \"archipelago\"",
        ".settimeofday " + s.time,
        ".addcookie \"__objective\" \"" + s.objective + "\"",
        ".createandselvehiclewithname \"char_player\" \"hero\"",
        "    .setposition " + s.pos,
        "    .setdirection 0.000000 " + s.charDir + " 0.000000",
        "    .setmaxenergy " + s.maxEnergy,
        "    .setenergy " + s.energy,
        "    .setmaxartefacts " + s.artefacts,
        "    .setcanfly " + s.canFly,
        "    .setattachslottarget 0 \"backpack_" + std::string(1, s.backpack) + "\"",
        ".createandselvehiclewithname \"first_island\" \"isle\"",
        "\t.setposition " + s.islandPos,
        "\t.setdirection 0.000000 " + s.islandDir + " 0.000000",
        ".startgame",
    };
    QByteArray out;
    for (const std::string& line : lines)
        out += QByteArray::fromStdString(line) + "\r\n";
    return out;
}

// A temporary game folder (with Run/save), a program folder and a user's settings folder (not
// created: the editor makes it when it needs it).
class TestFolders {
public:
    TestFolders()
    {
        if (!root_.isValid() || !QDir(root_.path()).mkpath("game/Run/save") ||
            !QDir(root_.path()).mkpath("program"))
            throw std::runtime_error("cannot create the test folders");
        // The restore points of the saves a test makes go to a data folder of its own.
        qputenv(kDataVariable, QFile::encodeName(data()));
    }
#ifdef Q_OS_WIN
    static constexpr const char* kDataVariable = "LOCALAPPDATA";
#else
    static constexpr const char* kDataVariable = "XDG_DATA_HOME";
#endif
    QString root() const { return root_.path(); }
    QString game() const { return root_.filePath("game"); }
    QString save() const { return root_.filePath("game/Run/save"); }
    QString program() const { return root_.filePath("program"); }
    QString user() const { return root_.filePath("user/vandralis-editor"); }
    // The user's data folder, where the restore points are kept.
    QString data() const { return root_.filePath("data"); }
    // Settings beside the program, as a copy of the editor in its own folder keeps them.
    SettingsFiles settings(bool installed = false) const
    {
        return SettingsFiles(program(), user(), installed);
    }
    QString saveFile(const QString& name) const { return save() + "/" + name; }

    // A second game folder beside the first.
    QString makeGame(const QString& name) const
    {
        QDir(root_.path()).mkpath(name + "/Run/save");
        return root_.filePath(name);
    }

    // Writes a file as the game left it a while ago: its time an hour back, so the editor does
    // not wait for it to settle as for a save still being written.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
            !out.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime))
            throw std::runtime_error("cannot write " + file.toStdString());
    }
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return in.readAll();
    }
    void writeSave(const QString& name, const QByteArray& bytes) const
    {
        write(saveFile(name), bytes);
    }
    void writePathDat(const QString& gamepath) const
    {
        write(program() + "/Path.dat", gamepath.toLocal8Bit() + "\r\n");
    }
    // A small bitmap of one colour, as the game's thumbnails are.
    void writeThumbnail(const QString& name, QColor colour, const QString& folder = {}) const
    {
        QImage image(16, 16, QImage::Format_RGB888);
        image.fill(colour);
        const QString dir = folder.isEmpty() ? save() : folder + "/Run/save";
        if (!image.save(dir + "/" + name, "BMP"))
            throw std::runtime_error("cannot write a thumbnail");
    }

private:
    QTemporaryDir root_;
};

// Answers every dialog from queues the test fills, and records what was shown. An unexpected
// question is answered "Cancel" and an unexpected chooser with the empty string, and both are
// recorded, so a test sees them instead of hanging.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind;  // "inform", "warn", "confirm", "chooser", "language", ...
        QString title;
        QString text;
        QString accept = {};  // the answer that is not Cancel, of a question
    };

    std::deque<QString> folderAnswers;
    std::deque<bool> confirmAnswers;
    // The answer to each question of several answers, by index (-1: Cancel), and the slot to
    // choose in each slot chooser (0: cancel it).
    std::deque<int> askAnswers;
    std::deque<int> slotAnswers;
    // What each slot chooser listed.
    std::vector<std::vector<SlotChoice>> listedSlots;
    // Runs while a question is open, as if the user were still deciding.
    std::function<void()> whileAsking;
    // The restore points last listed, and which one to choose: an index into that list,
    // or -1 to close it.
    std::vector<RestoreChoice> listedPoints;
    int restoreAnswer = -1;
    std::vector<Shown> shown;
    // What each chooser opened was given to offer.
    std::vector<FoundFolders> offered;

    void inform(const QString& title, const QString& text) override
    {
        shown.push_back({"inform", title, text});
    }
    void warn(const QString& title, const QString& text) override
    {
        shown.push_back({"warn", title, text});
    }
    bool confirm(const QString& title, const QString& text, const QString& accept) override
    {
        shown.push_back({"confirm", title, text, accept});
        if (whileAsking)
            whileAsking();
        if (confirmAnswers.empty())
            return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    int ask(const QString& title, const QString& text, const QStringList& answers) override
    {
        shown.push_back({"ask", title, text + " [" + answers.join('/') + "/Cancel]"});
        if (whileAsking)
            whileAsking();
        if (askAnswers.empty())
            return -1;
        const int answer = askAnswers.front();
        askAnswers.pop_front();
        return answer;
    }
    int chooseSlot(const QString& title, const QString& prompt,
                   const std::vector<SlotChoice>& choices) override
    {
        shown.push_back({"slot chooser", title, prompt});
        listedSlots.push_back(choices);
        if (slotAnswers.empty())
            return 0;
        const int answer = slotAnswers.front();
        slotAnswers.pop_front();
        return answer;
    }
    std::uint64_t chooseRestorePoint(const QString& savegame,
                                     const std::vector<RestoreChoice>& points) override
    {
        shown.push_back({"restore points", savegame, {}});
        listedPoints = points;
        return restoreAnswer >= 0 && restoreAnswer < static_cast<int>(points.size())
                   ? points[static_cast<std::size_t>(restoreAnswer)].id
                   : 0;
    }
    // What the player chooses in the language window at its next opening, in order; each
    // choice is passed on as the window passes it, and the window is then closed.
    QStringList languageChoices;
    void chooseLanguage(const QString& current,
                        const std::function<void(const QString&)>& choose) override
    {
        shown.push_back({"language", {}, current});
        const QStringList choices = std::exchange(languageChoices, {});
        for (const QString& lang : choices)
            choose(lang);
    }
    // How many times the editor said it was waiting for a writer, and after how many it is
    // cancelled (-1: never).
    int waits = 0;
    int cancelWaitAfter = -1;
    bool waitingFor(const QString& file, const QString&) override
    {
        if (waits++ == 0)
            shown.push_back({"waiting", {}, file});
        return cancelWaitAfter < 0 || waits <= cancelWaitAfter;
    }
    void doneWaiting() override {}
    QString chooseFolder(const QString& title, const FoundFolders& found) override
    {
        shown.push_back({"chooser", title, {}});
        offered.push_back(found);
        if (folderAnswers.empty())
            return {};
        const QString answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    int count(const QString& kind) const
    {
        int n = 0;
        for (const Shown& s : shown)
            n += s.kind == kind;
        return n;
    }
    QString allText() const
    {
        QStringList texts;
        for (const Shown& s : shown)
            texts << s.kind + ": " + s.text;
        return texts.join('\n');
    }
};

// The window's state without widgets, starting as the window starts.
class FakeUi : public EditorUi {
public:
    QString caption = "Savegame - Nothing";
    bool saveEnabled = false;
    bool loadBackupEnabled = false;
    bool restorePointsEnabled = false;
    bool reloadEnabled = false;
    bool backupTicked = true;
    bool unsavedEdits = false;
    int historyCleared = 0;                  // how often the edit history was cleared
    std::array<QString, kFieldCount> texts;  // by row of kFields, for the text fields
    std::array<bool, kFieldCount> flags{};
    std::array<int, kFieldCount> choices;
    std::array<QString, kFieldCount> warnings;  // empty: no mark
    std::array<bool, kFieldCount> available;
    std::array<QString, kFieldCount> unavailableWhy;
    std::array<QImage, 21> thumbnails;  // null: the placeholder
    std::array<QString, 21> descriptions;
    int pickedThumbnail = -1;
    bool closed = false;

    FakeUi()
    {
        available.fill(true);
        const SaveValues start;
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (kFields[i].text)
                texts[i] = QString::fromStdString(start.*kFields[i].text);
            if (kFields[i].flag)
                flags[i] = start.*kFields[i].flag;
            choices[i] = kFields[i].choice ? start.*kFields[i].choice : -1;
        }
    }
    // A field by its name: ui.text("objective") = "Sail west".
    QString& text(std::string_view field) { return texts.at(field_index(field)); }
    const QString& warning(std::string_view field) const { return warnings.at(field_index(field)); }
    bool& flag(std::string_view field) { return flags.at(field_index(field)); }
    int& choice(std::string_view field) { return choices.at(field_index(field)); }
    bool isAvailable(std::string_view field) const { return available.at(field_index(field)); }
    const QString& whyUnavailable(std::string_view field) const
    {
        return unavailableWhy.at(field_index(field));
    }

    void setSavegameCaption(const QString& c) override { caption = c; }
    void setSaveEnabled(bool e) override { saveEnabled = e; }
    void setLoadBackupEnabled(bool e) override { loadBackupEnabled = e; }
    void setRestorePointsEnabled(bool e) override { restorePointsEnabled = e; }
    void setReloadEnabled(bool e) override { reloadEnabled = e; }
    bool createBackupTicked() const override { return backupTicked; }
    QString fieldText(std::size_t i) const override { return texts.at(textField(i)); }
    void setFieldText(std::size_t i, const QString& t) override { texts.at(textField(i)) = t; }
    bool fieldFlag(std::size_t i) const override { return flags.at(i); }
    void setFieldFlag(std::size_t i, bool set) override { flags.at(i) = set; }
    int fieldChoice(std::size_t i) const override { return choices.at(i); }
    void setFieldChoice(std::size_t i, int index) override { choices.at(i) = index; }
    QString fieldName(std::size_t i) const override
    {
        return QString::fromLatin1(kFields[i].name.data(), kFields[i].name.size());
    }
    void setFieldWarning(std::size_t i, const QString& w) override
    {
        warnings.at(textField(i)) = w;
    }
    void setFieldAvailable(std::size_t i, bool yes, const QString& why) override
    {
        available.at(i) = yes;
        unavailableWhy.at(i) = why;
    }
    void setUnsavedEdits(bool unsaved) override { unsavedEdits = unsaved; }
    void clearEditHistory() override { ++historyCleared; }
    QSize thumbnailSize() const override { return {64, 64}; }
    void setThumbnail(int i, const QImage& p) override { thumbnails.at(i) = p; }
    void showPlaceholder(int i) override { thumbnails.at(i) = QImage(); }
    void setThumbnailDescription(int i, const QString& text) override { descriptions.at(i) = text; }
    void setPickedThumbnail(int i) override { pickedThumbnail = i; }
    void closeWindow() override { closed = true; }

private:
    static std::size_t textField(std::size_t i)
    {
        if (!kFields[i].text)
            throw std::logic_error("not a text field: " + std::string(kFields[i].name));
        return i;
    }
};

}  // namespace vandralis::test
