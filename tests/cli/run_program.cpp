/*
 * Starts a program directly with posix_spawn, with its stdout and stderr opened on two files in
 * the given folder. It then waits for the program to exit and returns its exit code and both
 * outputs, read back from those files. The argument strings are copied into local storage so that
 * argv can point at writable buffers that live until the spawn is done. Setup, spawn or wait
 * errors throw std::system_error.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace vandralis::test {

namespace {

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// posix_spawn and its file-action calls return an error number instead of setting errno, so that
// number is what gets checked.
void check(int error, const char* what) {
    if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& ioFolder) {
    const std::string outPath = (ioFolder / "stdout").string();
    const std::string errPath = (ioFolder / "stderr").string();

    std::vector<std::string> storage;
    storage.push_back(program.string());
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    // argv must end with a null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    // The child opens descriptors 1 and 2 on the two files; O_TRUNC drops any output left by an
    // earlier run in the same folder.
    check(posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644),
          "redirect stdout");
    check(posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644),
          "redirect stderr");
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, storage[0].c_str(), &actions, nullptr, argv.data(),
                                    environ);
    // The actions are destroyed before the spawn result is checked, so they are released even when
    // the spawn failed.
    posix_spawn_file_actions_destroy(&actions);
    check(spawned, "posix_spawn");

    int status = 0;
    // A wait interrupted by a signal (EINTR) is retried; any other error throws.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    ProgramRun run;
    // A child ended by a signal reports -1, the same as ProgramRun's default.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The files are read only after the child has exited, so its output is complete.
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

}  // namespace vandralis::test
