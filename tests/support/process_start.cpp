/*
 * Turns a setup into a running child process. The environment and argument arrays are built in the
 * parent, then the child wires its handles, changes directory, resets two signals and executes the
 * program. Failures after the fork show only as the child's exit status: 126 for the output file
 * or directory, 127 for the exec.
 */
#include "process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace {

// An entry without '=' is a name as a whole, since substr then takes everything.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Whether a later entry of the list sets the same name.
bool SetLater(const std::vector<std::string>& list, size_t from, const std::string& name) {
    for (size_t i = from; i < list.size(); ++i)
        if (NameOf(list[i]) == name) return true;
    return false;
}

// What the tester's own setup would change in a program's answers: a code
// page of theirs, a configuration file in their home. A test that wants
// either sets it itself.
const char* const TesterSettings[] = {"DOSCODEPAGE", "XDG_CONFIG_HOME"};
const char* const NoTesterConfig = "XDG_CONFIG_HOME=/nonexistent/kelvane-tests";

bool IsTesterSetting(const std::string& name) {
    for (const char* own : TesterSettings)
        if (name == own) return true;
    return false;
}

std::vector<std::string> Environment(const ProcessSetup& setup) {
    std::vector<std::string> env;
    // Naming the variable in either list suppresses the default; unsetting it leaves it absent, as
    // the inherited value is dropped anyway.
    bool configPlaceGiven = false;
    for (const std::string& u : setup.launch.unsetEnv) configPlaceGiven |= u == "XDG_CONFIG_HOME";
    for (const std::string& e : setup.launch.env) configPlaceGiven |= NameOf(e) == "XDG_CONFIG_HOME";
    if (!configPlaceGiven) env.push_back(NoTesterConfig);
    for (char** e = environ; *e != nullptr; ++e) {
        std::string name = NameOf(*e);
        bool dropped = SetLater(setup.launch.env, 0, name) || IsTesterSetting(name);
        // Removal touches inherited entries only, so a name in both lists still gets its value
        // from env.
        for (const std::string& u : setup.launch.unsetEnv) dropped |= u == name;
        if (!dropped) env.push_back(*e);
    }
    // With A=1 then A=2, the first is skipped because a later entry sets A, and only A=2 is
    // passed.
    for (size_t i = 0; i < setup.launch.env.size(); ++i)
        if (!SetLater(setup.launch.env, i + 1, NameOf(setup.launch.env[i]))) env.push_back(setup.launch.env[i]);
    return env;
}

// In the child: the standard handles as the setup says.
void Redirect(const ProcessSetup& setup) {
    if (setup.terminal >= 0) {
        // A new session has no controlling terminal, which TIOCSCTTY needs before it can assign
        // this one.
        setsid();
        ioctl(setup.terminal, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd) dup2(setup.terminal, fd);
        close(setup.terminal);
    } else {
        int input = setup.input >= 0 ? setup.input : open("/dev/null", O_RDONLY);
        dup2(input, 0);
        if (input != setup.input) close(input);
        if (!setup.launch.stdoutPath.empty()) {
            int fd = open(setup.launch.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(126);
            dup2(fd, 1);
            close(fd);
        } else {
            dup2(setup.output, 1);
        }
        dup2(setup.error, 2);
    }
    // This comes after the dup2 calls, so handles 0 to 2 keep the pipes open. A leftover write end
    // of the child's own input would keep it from ever reading the end.
    for (int fd : setup.closeInChild) close(fd);
}

}  // namespace

pid_t StartProcess(const ProcessSetup& setup) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> envStore = Environment(setup);
    std::vector<std::string> argStore = {setup.launch.argv0.empty() ? setup.launch.program : setup.launch.argv0};
    argStore.insert(argStore.end(), setup.launch.args.begin(), setup.launch.args.end());
    // These pointers lead into the strings of the two stores, which must not grow or change from
    // here on.
    std::vector<char*> argv, envp;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        Redirect(setup);
        if (!setup.launch.workDir.empty() && chdir(setup.launch.workDir.c_str()) != 0) _exit(126);
        // An ignored signal stays ignored across execve, so a caller that ignores SIGPIPE would
        // otherwise pass that on.
        signal(SIGINT, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        execve(setup.launch.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}
