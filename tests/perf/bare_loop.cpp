// The least a resource monitor can cost: it wakes ten times a second, as the
// strip's placement timer does, and once a second reads the files the
// readings come from, through descriptors kept open, with pread. No window,
// no toolkit. scripts/measure runs it beside the program.
//
// Usage: bare_loop [seconds]   (without seconds: until SIGTERM or SIGINT)
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// The first number in the text, so that every read is looked at.
unsigned long long FirstNumber(const char* text, ssize_t length) {
    unsigned long long value = 0;
    ssize_t i = 0;
    while (i < length && (text[i] < '0' || text[i] > '9')) ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9') value = value * 10 + static_cast<unsigned>(text[i++] - '0');
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const long seconds = argc > 1 ? std::atol(argv[1]) : 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const std::array<const char*, 4> paths = {"/proc/stat", "/proc/meminfo", "/sys/class/net/lo/statistics/rx_bytes",
                                              "/sys/class/net/lo/statistics/tx_bytes"};
    std::array<int, 4> fds{};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        fds[i] = open(paths[i], O_RDONLY | O_CLOEXEC);
        if (fds[i] < 0) {
            std::perror(paths[i]);
            return 1;
        }
    }

    static char buffer[16384];
    unsigned long long checksum = 0;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (long tick = 0; !g_stop && (seconds <= 0 || tick < seconds * 10); ++tick) {
        next.tv_nsec += 100'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        if (tick % 10 != 0) continue;
        for (int fd : fds) {
            const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
            if (n > 0) checksum += FirstNumber(buffer, n);
        }
    }
    std::printf("%llu\n", checksum);
    return 0;
}
