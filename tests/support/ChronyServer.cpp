#include "ChronyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// chronyd holds its port once it serves; until then the port can still be bound.
bool CanBind(std::uint16_t port)
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return free;
}

} // namespace

std::string TChronyServer::Binary()
{
    const char* path = std::getenv("NTPCLOCK_CHRONYD");
    return path ? path : "";
}

TChronyServer::TChronyServer(std::uint16_t port, bool synchronised)
{
    char folder[] = "/tmp/ntpclock-chrony-XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("cannot make a folder for chronyd");
    FFolder = folder;

    const std::string config = FFolder + "/chrony.conf";
    std::ofstream(config) << "port " << port << "\n"
                          << "bindaddress 127.0.0.1\n"
                          << "allow 127.0.0.1\n"
                          << (synchronised ? "local stratum 10\n" : "") << "cmdport 0\n"
                          << "pidfile " << FFolder << "/chronyd.pid\n"
                          << "driftfile " << FFolder << "/chrony.drift\n";

    const std::string binary = Binary();
    const std::string log = FFolder + "/chronyd.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {binary.c_str(), "-x", "-d", "-u", "root", "-f", config.c_str(), nullptr};
    const int failed = posix_spawn(&FPid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        FPid = -1;
        Stop();
        throw std::runtime_error("cannot start " + binary);
    }

    // Ready once it holds its port; bounded (60 s, for a machine busy with disk work) so that
    // a broken chronyd fails the test, not hangs it.
    for (int i = 0; i < 3000 && CanBind(port); ++i) {
        if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
            FPid = -1; // it exited; its log says why
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (CanBind(port)) {
        std::string reason = "chronyd did not start:";
        std::ifstream lines(log);
        for (std::string line; std::getline(lines, line);)
            reason += "\n  " + line;
        Stop();
        throw std::runtime_error(reason);
    }
}

TChronyServer::~TChronyServer()
{
    Stop();
}

// The destructor does not run when the constructor throws, so both end here.
void TChronyServer::Stop()
{
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
        FPid = -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
}
