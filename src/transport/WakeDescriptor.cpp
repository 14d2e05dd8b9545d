/*
 * Makes a descriptor readable by writing to it and never reading it back, through an eventfd on
 * Linux and a pipe elsewhere.
 */
#include "transport/WakeDescriptor.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#ifdef __linux__
#include <sys/eventfd.h>
#endif

TWakeDescriptor::TWakeDescriptor() {
#ifdef __linux__
    // Non-blocking, so that Wake returns at once even when the counter can take no more.
    m_Read = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_Write = m_Read;
    if (m_Read < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot make an eventfd");
    }
#else
    int ends[2];
    if (::pipe(ends) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot make a pipe");
    }
    for (const int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    m_Read = ends[0];
    m_Write = ends[1];
#endif
}

TWakeDescriptor::~TWakeDescriptor() {
    ::close(m_Read);
    // An eventfd has one number for both ends; closing it twice could hit a descriptor opened
    // elsewhere in the meantime.
    if (m_Write != m_Read) {
        ::close(m_Write);
    }
}

// Nothing ever reads the descriptor, so a full pipe or counter is awake already and a failed write loses
// nothing.
void TWakeDescriptor::Wake() {
#ifdef __linux__
    // An eventfd takes writes of eight bytes, a pipe is content with one.
    const std::uint64_t one = 1;
#else
    const char one = 1;
#endif
    if (::write(m_Write, &one, sizeof one) < 0) {
        return;
    }
}
