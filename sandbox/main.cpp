// The stand-in server on its own: travonix-sandbox [--host H] [--port N] [--resources DIR] [--data DIR]
// [--store DIR] [--users-in-memory N] [--help]. With --store it keeps what people do in that folder across restarts;
// without it, in memory alone, and a restart starts again from the samples.
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "SandboxStoreFile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

namespace {

const char* const kUsage = "usage: travonix-sandbox [--host 127.0.0.1] [--port N] [--resources DIR] [--data DIR] "
                           "[--store DIR] [--users-in-memory N] [-h|--help]\n";

// The usage line, to stderr, after a malformed command line.
void usage()
{
    std::fputs(kUsage, stderr);
}

// Every option, to stdout, for --help.
void help()
{
    std::fputs(kUsage, stdout);
    std::fputs("The stand-in server: answers the application's server interface with sample data.\n"
               "options:\n"
               "  --host HOST       the address to listen on (127.0.0.1 by default)\n"
               "  --port N          the port to listen on, 0 to 65535 (0, the default, picks a free port)\n"
               "  --resources DIR   the application's bundle folder, whose keys and table of paths it shares\n"
               "                    (by default TRAVONIX_RESOURCES, else the resources/ found by the program)\n"
               "  --data DIR        the folder of sample data (the source tree's sandbox/data by default)\n"
               "  --store DIR       keep what people do in DIR across restarts (made when missing, seeded\n"
               "                    from the samples the first time); without it, in memory alone\n"
               "  --users-in-memory N  with --store, keep the records of at most N users in memory (1000\n"
               "                    by default); the others are read again from DIR when next needed\n"
               "  -h, --help        show this help\n"
               "It prints the address it listens on; its routes are under /travonix/ there. It runs until\n"
               "SIGINT or SIGTERM (Ctrl-C). A malformed command line is an error (exit code 2).\n",
               stdout);
}

// A port number 0 to 65535 in decimal digits; -1 for anything else.
int parsePort(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int port = std::atoi(text.c_str());
    return port <= 65535 ? port : -1;
}

} // namespace

int main(int argc, char** argv)
{
    SandboxServer::Options options;
    std::string storeDir;
    int usersInMemory = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help();
            return 0;
        }
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (argument == "--host")
            options.host = value;
        else if (argument == "--port") {
            options.port = parsePort(value);
            if (options.port < 0) {
                usage();
                return 2;
            }
        } else if (argument == "--resources")
            options.resourcesDir = value;
        else if (argument == "--data")
            options.dataDir = value;
        else if (argument == "--store")
            storeDir = value;
        else if (argument == "--users-in-memory") {
            // A count 1 to 9,999,999 in decimal digits.
            if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos ||
                (usersInMemory = std::atoi(value.c_str())) < 1) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }

    // Block the stop signals before any thread starts, then wait for one of them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (storeDir.empty()) {
        std::fprintf(stderr, "travonix-sandbox: no --store folder: everything is kept in memory and lost when the "
                             "server stops\n");
    } else {
        std::string error;
        options.store = SandboxStoreFile::open(storeDir, error);
        if (!options.store) {
            std::fprintf(stderr, "travonix-sandbox: %s\n", error.c_str());
            return 1;
        }
        if (usersInMemory > 0)
            options.store->keepUsers(static_cast<size_t>(usersInMemory));
    }
    SandboxServer server(options);
    registerAllModules(server);
    try {
        if (!server.start()) {
            std::fprintf(stderr, "travonix-sandbox: cannot listen on %s:%d\n", options.host.c_str(), options.port);
            return 1;
        }
    } catch (const SandboxStoreError& error) {
        std::fprintf(stderr, "travonix-sandbox: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        // A data folder without the sample files (or with damaged ones) is named, not a crash.
        std::fprintf(stderr, "travonix-sandbox: the sample data in %s cannot be used: %s\n",
                     options.dataDir.empty() ? "the built-in folder" : options.dataDir.c_str(), error.what());
        return 1;
    }
    std::printf("travonix-sandbox listening on %s\n", server.baseURL().c_str());
    std::fflush(stdout);

    // Until a stop signal, or until the kept stores, read behind the start, turn out unusable.
    while (true) {
        const timespec wait = {0, 100 * 1000 * 1000};
        if (sigtimedwait(&signals, nullptr, &wait) > 0)
            break;
        if (const std::string failure = server.storeFailure(); !failure.empty()) {
            std::fprintf(stderr, "travonix-sandbox: %s\n", failure.c_str());
            server.stop();
            return 1;
        }
    }
    server.stop();
    return 0;
}
