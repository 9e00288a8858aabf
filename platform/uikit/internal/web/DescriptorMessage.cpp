/*
 * Carries bytes and open descriptors together over a socket: the bytes in one iovec, the
 * descriptors in an SCM_RIGHTS control message beside them. Both directions size their control
 * buffer by the same constant, and sending refuses more descriptors than it holds.
 */
#include "DescriptorMessage.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Room for the descriptors either side passes.
constexpr size_t kMostDescriptors = 4;

} // namespace

bool DescriptorMessage::send(int socket, std::span<const std::byte> bytes, std::span<const int> fds)
{
    if (fds.size() > kMostDescriptors)
        return false;
    iovec data{const_cast<std::byte*>(bytes.data()), bytes.size()};
    // The CMSG macros read this buffer as cmsghdr structures, hence the alignment.
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int) * kMostDescriptors)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (!fds.empty()) {
        message.msg_control = space;
        // Only the part in use is announced: one descriptor takes the space of one, not of four.
        message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    }
    ssize_t sent;
    do
        sent = sendmsg(socket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // A partial send counts as failure, as does the -1 of an error.
    return sent == ssize_t(bytes.size());
}

ssize_t DescriptorMessage::receive(int socket, std::span<std::byte> bytes, std::vector<int>& fds, size_t most)
{
    iovec data{bytes.data(), bytes.size()};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int) * kMostDescriptors)];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    ssize_t got;
    do
        got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return -1;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        // The length includes the header: with three 4-byte descriptors, 12 bytes remain once
        // CMSG_LEN(0) is taken off.
        const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            // The system has already opened these descriptors in this process, so one that is not
            // kept must be closed or it leaks. Entries the caller already had in the vector count
            // towards the limit.
            if (fds.size() < most)
                fds.push_back(fd);
            else
                close(fd);
        }
    }
    return got;
}
