#include "RendererLaunch.h"

#include <spawn.h>
#include <string_view>
#include <unistd.h>

extern char** environ;

namespace {

// The renderer's socket and drawing area, in the renderer.
constexpr int kSocket = 3;
constexpr int kDrawingArea = 4;

// The settings a renderer reads: where the font configuration lives, and the sanitizers' options
// in the builds that have them.
constexpr std::string_view kKeptVariables[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS",
                                               "LSAN_OPTIONS"};

} // namespace

std::vector<std::string> RendererLaunch::environmentFrom(char* const* environment)
{
    std::vector<std::string> kept;
    for (char* const* entry = environment; entry && *entry; ++entry) {
        const std::string_view variable(*entry);
        for (std::string_view name : kKeptVariables)
            if (variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=')
                kept.emplace_back(variable);
    }
    return kept;
}

pid_t RendererLaunch::spawn(const std::string& program, bool scripts, int socket, int drawingArea)
{
    std::vector<std::string> environment = environmentFrom(environ);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copies open across exec; everything above them is closed.
    posix_spawn_file_actions_adddup2(&actions, socket, kSocket);
    posix_spawn_file_actions_adddup2(&actions, drawingArea, kDrawingArea);
    posix_spawn_file_actions_addclosefrom_np(&actions, kDrawingArea + 1);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    char scriptsOption[] = "--scripts";
    char* const argv[] = {const_cast<char*>(program.c_str()), scripts ? scriptsOption : nullptr, nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}
