#include "ui/TerminationWatcher.h"

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// The pipe through which the handler reaches the event loop: writing is all a handler may do.
std::array<int, 2> s_Pipe{-1, -1};

extern "C" void OnTermination(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(s_Pipe[1], &byte, 1);
}

} // namespace

TTerminationWatcher::TTerminationWatcher() {
    if (pipe2(s_Pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("The termination pipe cannot be made.");
    }
    m_Notifier = new QSocketNotifier(s_Pipe[0], QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (read(s_Pipe[0], bytes, sizeof bytes) > 0) {
        }
        emit Terminated();
    });
    struct sigaction action {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    // The first signal closes the windows in order; should the main thread be stuck, a second one
    // ends the program at once, as without the handler.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TTerminationWatcher::~TTerminationWatcher() {
    // The default actions come back first, so that no handler writes to a closed descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    delete m_Notifier;
    close(s_Pipe[0]);
    close(s_Pipe[1]);
    s_Pipe = {-1, -1};
}
