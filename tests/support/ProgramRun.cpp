#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

std::runtime_error Failure(const std::string& what, int error)
{
    return std::runtime_error(what + ": " + std::strerror(error));
}

// A pipe whose ends are closed with it.
struct TPipe {
    int Ends[2] = {-1, -1};
    TPipe()
    {
        if (pipe(Ends) != 0)
            throw Failure("cannot make a pipe", errno);
    }
    ~TPipe()
    {
        for (const int end : Ends)
            if (end >= 0)
                close(end);
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    void CloseWriteEnd()
    {
        close(Ends[1]);
        Ends[1] = -1;
    }
};

} // namespace

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       std::chrono::seconds limit)
{
    TPipe output, errors;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output.Ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors.Ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw Failure("cannot start " + program, failed);
    output.CloseWriteEnd();
    errors.CloseWriteEnd();

    // Both streams are read as they come, so that a full pipe never holds the program up.
    TProgramRun run;
    pollfd streams[] = {{output.Ends[0], POLLIN, 0}, {errors.Ends[0], POLLIN, 0}};
    std::string* texts[] = {&run.Output, &run.Errors};
    const auto deadline = start + limit;
    bool killed = false;
    for (int open = 2; open > 0;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        const int ready = poll(streams, 2, killed ? -1 : static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            throw Failure("cannot wait for " + program, errno);
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                streams[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        throw Failure("cannot wait for " + program, errno);
    run.Took = std::chrono::steady_clock::now() - start;
    run.Status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
