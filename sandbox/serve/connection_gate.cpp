#include "serve/connection_gate.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "serve/http_streams.h"

#ifndef _WIN32
#include <poll.h>
#endif

namespace sandbox {
namespace {

using Clock = std::chrono::steady_clock;

// How long the gate waits before it looks at the stop flag again.
constexpr std::chrono::milliseconds kStopPoll{100};

#ifdef _WIN32
using PollEntry = WSAPOLLFD;
int PollSockets(std::vector<PollEntry>& entries, int ms) {
  return WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), ms);
}
#else
using PollEntry = pollfd;
int PollSockets(std::vector<PollEntry>& entries, int ms) {
  return ::poll(entries.data(), static_cast<nfds_t>(entries.size()), ms);
}
#endif

PollEntry Readable(socket_t sock) {
  PollEntry entry{};
  entry.fd = sock;
  entry.events = POLLIN;
  return entry;
}

void Close(socket_t sock) {
  httplib::detail::shutdown_socket(sock);
  httplib::detail::close_socket(sock);
}

// A short answer on a socket that does not block: one that is not read is dropped.
void Refuse(socket_t sock, int status) {
  const std::string answer = HeadRefusal(status);
  httplib::detail::send_socket(sock, answer.data(), answer.size(), CPPHTTPLIB_SEND_FLAGS);
  Close(sock);
}

}  // namespace

struct ConnectionGate::Waiting {
  socket_t sock;
  Clock::time_point deadline;
  std::string bytes;
};

ConnectionGate::ConnectionGate(const ServeLimits& limits, Answer answer)
    : limits_(limits), answer_(std::move(answer)) {}

ConnectionGate::~ConnectionGate() {
  Stop();
}

void ConnectionGate::HandOver(socket_t sock, std::string head) {
  httplib::detail::set_nonblocking(sock, false);
  workers_->enqueue([this, sock, head = std::move(head)]() mutable {
    {
      httplib::detail::SocketStream socket(sock, CPPHTTPLIB_READ_TIMEOUT_SECOND, 0,
                                           CPPHTTPLIB_WRITE_TIMEOUT_SECOND, 0);
      HeadThenSocket stream(std::move(head), socket);
      answer_(stream);
    }
    Close(sock);
    --open_;
  });
}

void ConnectionGate::Run(socket_t listener) {
  workers_ = std::make_unique<httplib::ThreadPool>(limits_.workers > 0 ? limits_.workers
                                                                       : CPPHTTPLIB_THREAD_POOL_COUNT);
  std::vector<Waiting> waiting;  // in the order accepted
  std::vector<PollEntry> entries;
  while (!stopping_) {
    // The listener is left alone while every connection is being answered.
    const bool accepting = open_ < limits_.max_connections || !waiting.empty();
    entries.clear();
    for (const Waiting& w : waiting) entries.push_back(Readable(w.sock));
    if (accepting) entries.push_back(Readable(listener));
    Clock::duration wait = kStopPoll;
    const Clock::time_point now = Clock::now();
    for (const Waiting& w : waiting)
      wait = std::min(wait, std::max(Clock::duration::zero(), w.deadline - now));
    const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    if (entries.empty()) {  // every connection is being answered (Windows refuses an empty wait)
      std::this_thread::sleep_for(kStopPoll);
      continue;
    }
    if (PollSockets(entries, ms) < 0) continue;  // interrupted; the next round looks again

    // Each waiting connection that has sent something: whole, too large, gone, or not yet.
    std::vector<Waiting> still;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      Waiting& w = waiting[i];
      if (entries[i].revents != 0) {
        char buffer[4096];
        const ssize_t n = httplib::detail::read_socket(w.sock, buffer, sizeof buffer, 0);
        if (n <= 0) {
          Close(w.sock);
          --open_;
          continue;
        }
        w.bytes.append(buffer, static_cast<std::size_t>(n));
        std::size_t end = 0;
        const HeadState state = ScanHead(w.bytes, limits_.head, end);
        if (state == HeadState::kComplete) {
          HandOver(w.sock, std::move(w.bytes));
          continue;
        }
        if (state == HeadState::kTooLarge || state == HeadState::kMalformed) {
          Refuse(w.sock, state == HeadState::kTooLarge ? 431 : 400);
          --open_;
          continue;
        }
      }
      if (Clock::now() >= w.deadline) {
        if (w.bytes.empty()) {
          Close(w.sock);  // never spoke: nothing to answer
        } else {
          Refuse(w.sock, 408);
        }
        --open_;
        continue;
      }
      still.push_back(std::move(w));
    }
    waiting = std::move(still);

    if (accepting && entries.back().revents != 0) {
      const socket_t sock = accept(listener, nullptr, nullptr);
      if (sock == INVALID_SOCKET) continue;
      if (open_ >= limits_.max_connections && !waiting.empty()) {
        Close(waiting.front().sock);  // the oldest still waiting for its head
        waiting.erase(waiting.begin());
        --open_;
      }
      httplib::detail::set_nonblocking(sock, true);
      ++open_;
      waiting.push_back({sock, Clock::now() + limits_.head_deadline, {}});
    }
  }
  for (const Waiting& w : waiting) Close(w.sock);
  Close(listener);
  workers_->shutdown();  // the requests being answered are answered
}

}  // namespace sandbox
