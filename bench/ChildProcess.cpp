/*
 * Starts a child with posix_spawn and reaps it exactly once. m_End is the state the methods share:
 * empty until Wait has reaped the child, then the stored result, after which the process id is no
 * longer used.
 */
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace {

class TSpawnActions {
public:
    TSpawnActions() { posix_spawn_file_actions_init(&m_Actions); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&m_Actions); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;

    // An empty path adds no action, so the child inherits the descriptor; a named file is created
    // or emptied.
    void Redirect(int _Descriptor, const std::filesystem::path& _File) {
        if (!_File.empty()) {
            posix_spawn_file_actions_addopen(&m_Actions, _Descriptor, _File.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
    }
    const posix_spawn_file_actions_t* Get() const { return &m_Actions; }

private:
    posix_spawn_file_actions_t m_Actions;
};

} // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& _Arguments, const std::filesystem::path& _Output,
                             const std::filesystem::path& _Errors) {
    std::vector<char*> argv;
    for (const auto& argument : _Arguments) {
        // posix_spawn wants non-const pointers. They point into the strings of _Arguments, which
        // must outlive the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument list must end with a null pointer.
    argv.push_back(nullptr);
    TSpawnActions actions;
    actions.Redirect(STDOUT_FILENO, _Output);
    actions.Redirect(STDERR_FILENO, _Errors);
    m_Start = TClock::now();
    // posix_spawn returns the error number instead of setting errno, and takes argv[0] as a path
    // without searching PATH.
    if (const int error = posix_spawn(&m_Pid, argv[0], actions.Get(), nullptr, argv.data(), environ);
        error != 0) {
        throw std::system_error(error, std::generic_category(), "cannot start " + _Arguments[0]);
    }
}

TChildProcess::~TChildProcess() {
    if (!m_End) {
        Signal(SIGKILL);
        Wait();
    }
}

bool TChildProcess::Running() const {
    if (m_End) {
        return false;
    }
    siginfo_t info{};
    // WNOWAIT leaves an ended child to be reaped, so Wait can still collect its exit status and
    // usage. With WNOHANG, si_pid stays 0 while the child runs.
    return waitid(P_PID, static_cast<id_t>(m_Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

void TChildProcess::Signal(int _Signal) const {
    // Once the child is reaped, the system may give its id to another process, which must not get
    // the signal.
    if (!m_End) {
        kill(m_Pid, _Signal);
    }
}

TChildProcess::TEnd TChildProcess::Wait() {
    if (!m_End) {
        int status = 0;
        rusage usage{};
        // wait4 reaps the child and gives the resource usage of that child, where getrusage would
        // sum up all children reaped.
        wait4(m_Pid, &status, 0, &usage);
        TEnd end;
        end.Time = TClock::now();
        end.WallMs = std::chrono::duration<double, std::milli>(end.Time - m_Start).count();
        end.PeakKb = usage.ru_maxrss;
        end.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_End = end;
    }
    return *m_End;
}

TChildProcess::TEnd TChildProcess::Run(const std::vector<std::string>& _Arguments,
                                       const std::filesystem::path& _Errors) {
    // The temporary lives until the result has been copied out; its destructor then finds m_End
    // set and kills nothing.
    return TChildProcess(_Arguments, {}, _Errors).Wait();
}
