// Starts a program again and again and reports, for each run, the wall time
// from fork to the end of wait4 and the child's peak resident memory.
//
//   start_timer RUNS PROGRAM [ARGUMENTS...]
//
// The child gets this process's standard output and /dev/null as its
// standard input and error output; the figures go to standard error, one
// line a run. Built static and kept small on purpose: a
// child's ru_maxrss also counts the memory it had before exec, which is this
// process's, so it must stay below that of the programs measured. The last
// line gives this process's own peak, for the caller to check that.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const long runs = std::strtol(argv[1], nullptr, 10);
    const int null = open("/dev/null", O_RDWR);
    if (runs < 1 || null < 0) return 2;
    std::fprintf(stderr, "# run ns max_rss_kib exit_status\n");
    for (long i = 0; i < runs; ++i) {
        const long long begin = now_ns();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDERR_FILENO);
            execv(argv[2], argv + 2);
            _exit(127);
        }
        if (pid < 0) return 1;
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid) return 1;
        const long long elapsed = now_ns() - begin;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::fprintf(stderr, "%ld %lld %ld %d\n", i, elapsed, usage.ru_maxrss, code);
    }
    // The peak of this process's own memory since its exec (VmHWM): its
    // ru_maxrss would count its parent's memory from before the exec too.
    long own_peak = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld", &own_peak) == 1) break;
        }
        std::fclose(status);
    }
    std::fprintf(stderr, "# self_max_rss_kib %ld\n", own_peak);
    return 0;
}
