#include "ChronyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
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

// chronyd holds its ports once it serves; until then they can still be bound.
bool CanBind(const std::string& host, std::uint16_t port, int type = SOCK_DGRAM)
{
    addrinfo hints{};
    hints.ai_socktype = type;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* address = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &address) != 0)
        throw std::runtime_error("not an address for chronyd: " + host);
    const int s = socket(address->ai_family, type, 0);
    const bool free = s >= 0 && bind(s, address->ai_addr, address->ai_addrlen) == 0;
    if (s >= 0)
        close(s);
    freeaddrinfo(address);
    return free;
}

} // namespace

std::string TChronyServer::Binary()
{
    const char* path = std::getenv("NTPCLOCK_CHRONYD");
    return path ? path : "";
}

TChronyServer::TChronyServer(std::uint16_t port, bool synchronised, const std::string& address,
                             const std::optional<TNtsService>& nts)
{
    // A text that is no address throws here, before anything is made or started.
    CanBind(address, port);
    char folder[] = "/tmp/ntpclock-chrony-XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("cannot make a folder for chronyd");
    FFolder = folder;

    const std::string config = FFolder + "/chrony.conf";
    std::ofstream(config) << "port " << port << "\n"
                          << "bindaddress " << address << "\n"
                          << "allow " << address << "\n"
                          << (synchronised ? "local stratum 10\n" : "") << "cmdport 0\n"
                          << "pidfile " << FFolder << "/chronyd.pid\n"
                          << "driftfile " << FFolder << "/chrony.drift\n";
    // One process: the key exchange is answered by chronyd itself, not by helpers it forks.
    if (nts)
        std::ofstream(config, std::ios::app) << "ntsservercert " << nts->Certificate << "\n"
                                             << "ntsserverkey " << nts->Key << "\n"
                                             << "ntsport " << nts->KeyExchangePort << "\n"
                                             << "ntsdumpdir " << FFolder << "\n"
                                             << "ntsprocesses 0\n"
                                             << (nts->NtpServer.empty() ? "" : "ntsntpserver " + nts->NtpServer + "\n");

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

    // Ready once it holds its ports; bounded (60 s, for a machine busy with disk work) so that
    // a broken chronyd fails the test, not hangs it.
    const auto serving = [&] {
        return !CanBind(address, port) && !(nts && CanBind(address, nts->KeyExchangePort, SOCK_STREAM));
    };
    for (int i = 0; i < 3000 && !serving(); ++i) {
        if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
            FPid = -1; // it exited; its log says why
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!serving()) {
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
