/*
 * Starts a program through posix_spawn with its stdout and stderr opened as truncated files, then
 * polls until it ends and reads both files back into a ProgramRun. start_program returns a Started
 * holding the pid and the two paths. wait_program must then be called once on that Started to reap
 * the child. run_program chains the two with the default patience of 60 seconds. Output reaches
 * the test only through the files, so they are read after the child is gone.
 */
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace vandralis::test {

namespace {

std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void check(int error, const char* what)
{
    if (error != 0)
        throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

Started start_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& ioFolder,
                      const std::filesystem::path& stdoutFile)
{
    Started started;
    started.outFile = stdoutFile.empty() ? ioFolder / "stdout" : stdoutFile;
    started.errFile = ioFolder / "stderr";

    // storage owns the strings and argv only points into them, so storage must outlive the
    // posix_spawn call. argv[0] is the program path, and the trailing nullptr ends the list.
    std::vector<std::string> storage;
    storage.push_back(program.string());
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    check(posix_spawn_file_actions_addopen(&actions, 1, started.outFile.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644),
          "redirect stdout");
    check(posix_spawn_file_actions_addopen(&actions, 2, started.errFile.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644),
          "redirect stderr");
    pid_t pid = 0;
    // The path is used as given, with no PATH search and no shell, and the child inherits this
    // process's environment.
    const int spawned =
        posix_spawn(&pid, storage[0].c_str(), &actions, nullptr, argv.data(), environ);
    // The actions are destroyed before the result is checked, so a failed spawn still releases
    // them.
    posix_spawn_file_actions_destroy(&actions);
    check(spawned, "posix_spawn");
    started.pid = pid;
    return started;
}

ProgramRun wait_program(const Started& started, std::chrono::milliseconds patience)
{
    ProgramRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // WNOHANG returns 0 while the child runs, so the loop polls about once a millisecond until
        // the deadline.
        const pid_t done = waitpid(started.pid, &status, WNOHANG);
        if (done == started.pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "waitpid");
        if (std::chrono::steady_clock::now() >= deadline) {
            // A program that hangs (reading a FIFO, say) fails the test instead of the run.
            kill(started.pid, SIGKILL);
            // A blocking wait after SIGKILL reaps the child, so no zombie is left behind.
            waitpid(started.pid, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After a timeout, exitCode stays -1 and signal stays 0, even though SIGKILL ended the child.
    run.exitCode = WIFEXITED(status) && !run.timedOut ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) && !run.timedOut ? WTERMSIG(status) : 0;
    // /dev/full cannot be read back as output, so out stays empty.
    if (started.outFile != "/dev/full")
        run.out = slurp(started.outFile);
    run.err = slurp(started.errFile);
    return run;
}

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& ioFolder)
{
    return wait_program(start_program(program, args, ioFolder));
}

}  // namespace vandralis::test
