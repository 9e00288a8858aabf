#pragma once

#include <cstddef>
#include <span>
#include <sys/types.h>
#include <vector>

// One message of a local socket with descriptors passed beside its bytes (SCM_RIGHTS): how the
// application and the renderers' starter talk. Calls interrupted by a signal are made again.
namespace DescriptorMessage {

// Sends `bytes` with `fds`: false when not sent whole (the other end closed included; no SIGPIPE).
bool send(int socket, std::span<const std::byte> bytes, std::span<const int> fds);

// Receives one message into `bytes`: its length, 0 when the other end closed, -1 on failure. The
// descriptors that came with it are added to `fds` (close-on-exec), at most `most`; more are closed.
ssize_t receive(int socket, std::span<std::byte> bytes, std::vector<int>& fds, size_t most);

} // namespace DescriptorMessage
