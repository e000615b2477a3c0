#pragma once

// Runs a program at a pseudo-terminal, as a person at a console would: what
// is typed goes through the terminal's line discipline (echoed, and handed
// over a line at a time), and what the program writes comes back with the
// terminal's CR LF line ends.

#include <poll.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill() is POSIX's
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace terminal {

// The locale variables a program is started with, as name and value; every
// other one of LC_ALL, LC_CTYPE and LANG is unset.
using LocaleVariables =
    std::initializer_list<std::pair<const char*, const char*>>;

// Starts program at a new terminal, with the locale variables given (by
// default LC_ALL=C). Returns its process id, or -1; master is the terminal's
// other end, where the test types and reads.
inline pid_t Start(const char* program, int& master,
                   LocaleVariables locale = {{"LC_ALL", "C"}}) {
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      unsetenv(name);
    }
    for (const auto& [name, value] : locale) {
      setenv(name, value, 1);
    }
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

inline void Type(int master, const std::string& keys) {
  const ssize_t written = write(master, keys.data(), keys.size());
  static_cast<void>(written);
}

// What the screen gets within the time limit, until it has as many bytes as
// expected or the program has closed the terminal.
inline std::string Read(
    int master, std::size_t expected,
    std::chrono::milliseconds limit = std::chrono::milliseconds(10'000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string screen;
  while (screen.size() < expected) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{master, POLLIN, 0};
    if (left.count() <= 0 ||
        poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
    char bytes[256];
    const ssize_t got = read(master, bytes, sizeof bytes);
    if (got <= 0) {
      break;
    }
    screen.append(bytes, static_cast<std::size_t>(got));
  }
  return screen;
}

// Waits, within the time limit, for the program to end; returns its exit
// status, or -1 when it had to be killed or did not exit normally.
inline int Finish(pid_t pid, int master) {
  int status = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      close(master);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(10'000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  close(master);
  return -1;
}

// What a terminal showed for a program run with keys typed ahead, and the
// exit status.
struct TypedAheadRun {
  std::string screen;
  int status;
};

// Runs program at a new terminal, in the C locale, with keys typed before it
// starts, as keys typed while a program starts wait for its first read: the
// program starts only once the terminal has echoed the keys as echo, that
// is, once it holds them all. After it, a shell reads one line from the
// terminal and shows it with the program's exit status as "[status:line]".
// Returns the screen from the program's start, up to expected bytes, and the
// status of that shell.
inline TypedAheadRun RunTypedAhead(const char* program, const std::string& keys,
                                   const std::string& echo,
                                   std::size_t expected) {
  int go[2];
  if (pipe(go) != 0) {
    return {"", -1};
  }
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    close(go[1]);
    char byte;
    if (read(go[0], &byte, 1) == 1) {
      close(go[0]);
      setenv("LC_ALL", "C", 1);
      execl("/bin/sh", "sh", "-c",
            R"("$0"; status=$?; IFS= read -r line; echo "[$status:$line]")",
            program, static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  close(go[0]);
  if (pid < 0) {
    close(go[1]);
    return {"", -1};
  }
  Type(master, keys);
  if (Read(master, echo.size()) == echo) {
    Type(go[1], "!");
  }
  close(go[1]);
  std::string screen = Read(master, expected + 1);
  return {screen, Finish(pid, master)};
}

}  // namespace terminal
