// vandralis-editor-bench: what the editor costs beside its baselines, measured in one run.
//
//   1. Start-up: from starting a process until its window's first paint is done and its event
//      loop idles, and the process's peak memory at that moment, for the editor (21 thumbnails
//      loaded) and for an empty Qt window of the same size with the same menu. Each is a fresh
//      child process (this program in a child mode); medians of N runs.
//   2. The same for the editor with seven of its thumbnails 4000 x 4000 pixels, against the
//      editor with small ones: what huge pictures cost in time and memory.
//   3. Picking a savegame of 10,000 lines in the window vs the core's open_save on the same
//      file, in this process; medians of N runs.
//   4. File > Restore points... on that savegame with 50 restore points: from the click until
//      the list is built and shown (every point read and compared with the savegame, the
//      thumbnails decoded, the dialog made); medians of N runs.
//
// Usage: vandralis-editor-bench [runs]      (QT_QPA_PLATFORM picks the display; offscreen works)
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

#include "controls/twips.h"
#include "restorepoints/restore_points.h"
#include "savegame/savegame_io.h"
#include "script/reader.h"
#include "window/frmmain.h"
#include "window/restore_dialog.h"
#include "window/widget_dialogs.h"

namespace {

// The processor time this process has used, user and system, in milliseconds: unlike the wall
// time, it does not grow when other programs share the processor.
double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long peakKilobytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Notes the first paint of any widget.
class FirstPaint : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

// Child mode: show the window; once its first paint is done and the event loop has nothing
// left to do, report "shown <peak kB>" and end.
int runChild(const QString& mode, const QString& settingsDir, int argc, char** argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<QMainWindow> window;
    vandralis::WidgetDialogs dialogs;
    if (mode == "--child-editor") {
        auto editor = std::make_unique<vandralis::frmmain>(
            dialogs, vandralis::SettingsFiles(settingsDir, settingsDir));
        if (!editor->Form_Load())
            return 2;
        window = std::move(editor);
    } else {
        // The editor's menu, entry for entry.
        window = std::make_unique<QMainWindow>();
        QMenu* file = window->menuBar()->addMenu("File");
        file->addAction("Select Vandralis path");
        file->addAction(QString::fromUtf8("Sprache wählen"))->setEnabled(false);
        file->addSeparator();
        file->addAction("Close");
        auto* client = new QWidget;
        client->setFixedSize(vandralis::twipsToPixels(vandralis::kClientWidth),
                             vandralis::twipsToPixels(vandralis::kClientHeight));
        window->setCentralWidget(client);
    }
    FirstPaint paint;
    app.installEventFilter(&paint);
    bool reported = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &app, [&] {
                         if (!paint.seen || reported)
                             return;
                         reported = true;
                         std::printf("shown %ld %.2f\n", peakKilobytes(), cpuMilliseconds());
                         std::fflush(stdout);
                         QCoreApplication::exit(0);
                     });
    window->show();
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct StartUp {
    double ms;
    double peakKb;
    double cpuMs;
};

// One child process in `mode`: milliseconds from its start to its first paint with the event
// loop idle, its peak memory in kB and the processor time it used until then.
StartUp runOnce(const QString& mode, const QString& settingsDir)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode, settingsDir});
    if (!child.waitForReadyRead(30000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(mode));
        std::exit(1);
    }
    const QByteArray line = child.readLine();
    const double ms = timer.nsecsElapsed() / 1e6;
    child.waitForFinished(30000);
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 3 || fields[0] != "shown") {
        std::fprintf(stderr, "%s: %s\n", qPrintable(mode), line.constData());
        std::exit(1);
    }
    return {ms, fields[1].toDouble(), fields[2].toDouble()};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The two kinds of process alternate, so that a change in the machine's load hits both alike.
std::pair<StartUp, StartUp> measureStartUps(const QString& firstMode, const QString& firstDir,
                                            const QString& secondMode, const QString& secondDir,
                                            int runs)
{
    std::vector<double> firstMs, firstKb, firstCpu, secondMs, secondKb, secondCpu;
    for (int i = 0; i < runs; ++i) {
        const StartUp a = runOnce(firstMode, firstDir);
        const StartUp b = runOnce(secondMode, secondDir);
        firstMs.push_back(a.ms);
        firstKb.push_back(a.peakKb);
        firstCpu.push_back(a.cpuMs);
        secondMs.push_back(b.ms);
        secondKb.push_back(b.peakKb);
        secondCpu.push_back(b.cpuMs);
    }
    return {{median(firstMs), median(firstKb), median(firstCpu)},
            {median(secondMs), median(secondKb), median(secondCpu)}};
}

void printStartUps(const char* firstName, StartUp first, const char* secondName, StartUp second)
{
    std::printf("%-44s %10s %10s %12s\n", "start-up to first paint, idle", "wall ms", "CPU ms",
                "peak RSS kB");
    std::printf("%-44s %10.1f %10.1f %12.0f\n", firstName, first.ms, first.cpuMs, first.peakKb);
    std::printf("%-44s %10.1f %10.1f %12.0f\n", secondName, second.ms, second.cpuMs, second.peakKb);
    std::printf("%-44s %9.2fx %9.2fx %11.2fx\n\n", "ratio", second.ms / first.ms,
                second.cpuMs / first.cpuMs, second.peakKb / first.peakKb);
}

// A game folder below `root` with all 21 thumbnails (24-bit, as the game writes them), the
// first `hugeCount` of them `huge` pixels square and the others 128 x 128, and a program
// folder whose Path.dat points at it. Returns the program folder.
QString makeGame(const QDir& root, const QString& name, int hugeCount, int huge)
{
    root.mkpath(name + "/game/Run/save");
    root.mkpath(name + "/program");
    const QString save = root.filePath(name + "/game/Run/save");
    QString hugeFile;
    for (int slot = 1; slot <= 21; ++slot) {
        const QString file =
            save + "/" + (slot == 21 ? QString("Quicksave") : QString("Slot%1").arg(slot)) + ".bmp";
        if (slot <= hugeCount && !hugeFile.isEmpty()) {
            if (!QFile::copy(hugeFile, file))
                std::exit(1);
            continue;
        }
        const int side = slot <= hugeCount ? huge : 128;
        QImage thumb(side, side, QImage::Format_RGB888);
        thumb.fill(QColor::fromHsv(slot * 15, 200, 200));
        if (!thumb.save(file, "BMP"))
            std::exit(1);
        if (slot <= hugeCount)
            hugeFile = file;
    }
    writeFile(root.filePath(name + "/program/Path.dat"),
              root.filePath(name + "/game").toLocal8Bit() + "\r\n");
    return root.filePath(name + "/program");
}

QByteArray bigScript(int lines)
{
    QByteArray s = ".settimeofday 480.000000\r\n.addcookie \"__objective\" \"Find it\"\r\n"
                   ".createandselvehiclewithname \"char_player\" \"hero\"\r\n"
                   "    .setposition 1.000000 2.000000 3.000000\r\n"
                   ".createandselvehiclewithname \"first_island\" \"isle\"\r\n"
                   "\t.setposition 4.000000 5.000000 6.000000\r\n"
                   "\t.setdirection 0.000000 45.000000 0.000000\r\n";
    for (int i = 7; i < lines; ++i)
        s += "    .addobject \"rock_" + QByteArray::number(i) +
             "\" 12.000000 0.000000 -4.500000\r\n";
    return s;
}

// The real dialogs, but the list of restore points is only built and shown, not waited on.
class ListingDialogs : public vandralis::WidgetDialogs {
public:
    std::size_t listed = 0;
    std::uint64_t chooseRestorePoint(const QString& savegame,
                                     const std::vector<vandralis::RestoreChoice>& points) override
    {
        vandralis::RestoreDialog dialog(savegame, points);
        dialog.show();
        QCoreApplication::processEvents();
        listed = static_cast<std::size_t>(dialog.list()->count());
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]).startsWith("--child-"))
        return runChild(argv[1], QString::fromLocal8Bit(argv[2]), argc, argv);

    QApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 11;

    QTemporaryDir root;
    // The restore points go to a data folder of the run's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
    const QString program = makeGame(QDir(root.path()), "small", 0, 0);
    const QString save = root.filePath("small/game/Run/save");

    std::printf("platform: %s, %d runs, medians\n\n", qPrintable(QGuiApplication::platformName()),
                runs);
    const auto [empty, editor] =
        measureStartUps("--child-empty", program, "--child-editor", program, runs);
    printStartUps("empty Qt window 528 x 534, the same menu", empty,
                  "vandralis-editor, 21 thumbnails 128 x 128", editor);

    // Seven huge pictures among the thumbnails.
    const QString hugeProgram = makeGame(QDir(root.path()), "huge", 7, 4000);
    const auto [small, huge] =
        measureStartUps("--child-editor", program, "--child-editor", hugeProgram, runs);
    printStartUps("vandralis-editor, 21 thumbnails 128 x 128", small,
                  "vandralis-editor, 7 of them 4000 x 4000", huge);

    // Picking a 10,000-line savegame.
    writeFile(save + "/Slot1.n", bigScript(10000));
    ListingDialogs dialogs;
    vandralis::frmmain window(dialogs, vandralis::SettingsFiles(program, root.filePath("user")));
    if (!window.Form_Load())
        return 1;
    window.show();
    std::vector<double> core, pick;
    const std::filesystem::path script = (save + "/Slot1.n").toStdString();
    // Like the window, the core's caller keeps its values and lines from one read to the next,
    // so that both pay for replacing the old lines.
    vandralis::SaveValues values;
    vandralis::SaveLines lines;
    for (int i = 0; i < runs * 3; ++i) {
        QElapsedTimer t;
        t.start();
        const auto result = vandralis::open_save(script, values, lines);
        core.push_back(t.nsecsElapsed() / 1e6);
        if (!result.ok() || lines.count != 10000)
            return 1;
        t.restart();
        window.controller().imgsave_MouseUp(0);
        pick.push_back(t.nsecsElapsed() / 1e6);
        if (window.controller().lines().count != 10000)
            return 1;
    }
    std::printf("%-44s %10s\n", "a savegame of 10,000 lines", "ms");
    std::printf("%-44s %10.2f\n", "core open_save", median(core));
    std::printf("%-44s %10.2f\n", "editor: pick (imgsave_MouseUp)", median(pick));
    std::printf("%-44s %10.2fx\n", "ratio", median(pick) / median(core));

    // Fifty restore points of it, each a little different, with its thumbnail.
    const vandralis::RestorePoints points = vandralis::RestorePoints::for_user();
    for (int i = 0; i < 50; ++i) {
        QByteArray state = bigScript(10000);
        state.replace("Find it", "Find it " + QByteArray::number(i));
        if (!points.take(script, std::string_view(state.constData(), state.size()),
                         vandralis::RestoreTrigger::Set))
            return 1;
    }
    std::vector<double> listing;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        window.controller().mnurestore_Click();
        listing.push_back(t.nsecsElapsed() / 1e6);
        if (dialogs.listed != 50)
            return 1;
    }
    std::printf("%-44s %10.2f\n", "File > Restore points..., 50 points", median(listing));
    return 0;
}
