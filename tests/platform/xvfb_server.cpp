/*
 * Starts an Xvfb process for a test and learns its display from a pipe. The server picks a free
 * number and writes it to the descriptor named by -displayfd; the constructor reads it up to the
 * newline and keeps it as the display name. The destructor stops the process and reaps it.
 */
#include "platform/xvfb_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace test {
namespace {

// Generous: a guard against a server that never answers, not a timing claim.
constexpr int kStartLimitMs = 30000;

}  // namespace

XvfbServer::XvfbServer() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // Only the read end is closed on exec; the child must inherit the write end, whose number it
  // gets as text.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string fd_text = std::to_string(fds[1]);
  const char* const args[] = {"Xvfb",    "-displayfd", fd_text.c_str(), "-nolisten", "tcp",
                              "-screen", "0",          "640x480x24",    nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(args), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, the pipe reports end of file if Xvfb exits early, instead of
  // waiting out the limit.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    throw std::runtime_error("cannot start Xvfb");
  }
  // Xvfb writes its display number and a newline once it accepts clients.
  std::string number;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, kStartLimitMs) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // A constructor that throws gets no destructor call, so the child is stopped and reaped here.
  if (number.empty()) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not report its display");
  }
  // Reading "7" and a newline gives ":7".
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace test
