#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

// A page renderer program (travonix-renderer) started for a web view: the application's end of
// its socket, and its process, killed (SIGKILL) when this goes. One is kept started ahead, so that
// a page does not wait for a program to start, and a renderer whose page went well serves the next
// page in turn. Main thread only.
class RendererProcess {
public:
    // A started renderer (the one kept ahead when it is still alive), or nullptr when none starts.
    static std::unique_ptr<RendererProcess> take();
    // Starts the one kept ahead, when there is none.
    static void prepare();
    // A renderer done with its page, in good order: kept ahead for the next page when none is.
    static void giveBack(std::unique_ptr<RendererProcess> renderer);
    // The program: $TRAVONIX_RENDERER, or travonix-renderer beside the running executable.
    static std::string programPath();

    ~RendererProcess();
    RendererProcess(const RendererProcess&) = delete;
    RendererProcess& operator=(const RendererProcess&) = delete;

    // False when the renderer is gone.
    bool send(const std::string& frame);
    // The next message's body, or nullopt when the renderer is gone, sent a frame past the bound,
    // or sent nothing whole by `deadline` (RendererMessage::nowMilliseconds).
    std::optional<std::string> receive(int64_t deadline);
    pid_t pid() const { return m_pid; }

private:
    RendererProcess(pid_t pid, int fd) : m_pid(pid), m_fd(fd) {}
    static std::unique_ptr<RendererProcess> start();
    bool alive() const;

    pid_t m_pid;
    int m_fd;
};
