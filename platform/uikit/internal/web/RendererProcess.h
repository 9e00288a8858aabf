#pragma once

#include "RendererLaunch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

// A page renderer program (travonix-renderer) started for a web view: the application's end of
// its socket and of the drawing area they share, and its process, killed (SIGKILL) when this
// goes. One idle renderer of each role is kept, so that a page or a PDF does not wait for a program
// to start: one started ahead when a web view is made, or as soon as a page or PDF took the one
// before (RendererHost::start, the one way a renderer is started for either), or the one whose page
// went well, which serves the next page in turn: it is kept over one started ahead, whose fonts and
// glyphs are not ready yet (a new renderer's first page takes it some tens of milliseconds more). A
// script context's renderer (Role::Scripts) runs its page scripts alone and lives as long as the
// context: one is kept idle too, started ahead. Programs are started on a background queue
// (starting one takes the starter tens of milliseconds on a busy machine) and handed over on the
// main queue; at most one start of each role is under way, and who asks meanwhile waits for it.
// Main thread only.
class RendererProcess {
public:
    enum class Role { Pages, Scripts };
    // Gets a renderer: nullptr when none starts.
    using Handover = std::function<void(std::unique_ptr<RendererProcess> renderer)>;
    // Hands `done` the idle renderer when it is alive, at once, else one being started of the
    // program in use now, once it is; the next idle one is started.
    static void take(Role role, Handover done);
    // Starts the idle one, when there is none and none is being started.
    static void prepare(Role role = Role::Pages);
    // A renderer done with its page, in good order (or never given one): kept as the idle one of its
    // role when there is none.
    static void giveBack(std::unique_ptr<RendererProcess> renderer);
    // The program: $TRAVONIX_RENDERER, or travonix-renderer beside the running executable.
    static std::string programPath();

    ~RendererProcess();
    RendererProcess(const RendererProcess&) = delete;
    RendererProcess& operator=(const RendererProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Given to a page: a renderer that has served one is kept idle over one that has not.
    void servesAPage() { m_served = true; }
    // The application's end of the socket.
    int socket() const { return m_fd; }
    // The drawing area, RendererMessage::kDrawingBytes long: what the renderer drew last. Its
    // bytes are the renderer's to change at any time; only their size is certain. The mapping
    // lasts as long as a holder of drawingArea() does, after the renderer went too.
    const unsigned char* drawing() const { return m_drawing.get(); }
    std::shared_ptr<const unsigned char> drawingArea() const { return m_drawing; }

private:
    RendererProcess(Role role, const RendererLaunch::Started& started, int fd, std::shared_ptr<unsigned char> drawing,
                    std::string program)
        : m_role(role), m_pid(started.pid), m_pidfd(started.pidfd), m_child(started.child), m_fd(fd),
          m_drawing(std::move(drawing)), m_program(std::move(program))
    {
    }
    // Off the main thread.
    static std::unique_ptr<RendererProcess> start(Role role, const std::string& program);
    static void startAhead(Role role, const std::string& program);
    static void collect(Role role);
    static void started(Role role, std::unique_ptr<RendererProcess> renderer);
    bool alive() const;
    // Alive and of the program in use.
    bool usable() const;

    Role m_role;
    pid_t m_pid;
    int m_pidfd;  // signals and watches the very process, whoever reaps it
    bool m_child; // the application's to reap (else the starter's)
    int m_fd;
    std::shared_ptr<unsigned char> m_drawing;
    std::string m_program; // an idle renderer of another program than programPath() is not used
    bool m_served = false; // its fonts and glyphs are ready for the next page
};
