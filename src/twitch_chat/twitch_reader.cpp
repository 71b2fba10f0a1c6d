/*
 * Reads one Twitch channel's chat over a plain TCP socket, anonymously. The reader coroutine
 * resolves, connects, sends the handshake and then loops over lines, answering PING and publishing
 * chat messages. Its link is shared with whoever may stop it: firing sets a flag and closes the
 * socket on the strand, which wakes a waiting operation with an error. The flag is therefore
 * looked at after each wait in the reader, before the error is.
 */
#include "twitch_chat/twitch_reader.hpp"

#include <cstdio>
#include <tuple>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "chat/endpoints.hpp"
#include "chat/publish.hpp"
#include "chat/twitch_line.hpp"
#include "chat/utf8.hpp"

namespace twitch_chat {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// Makes a wait return its error code in a tuple instead of throwing, so failures are handled where
// they occur.
constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);

void print_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Goes on behind each match, so inserted text is not searched again. `from` must not be empty: it
// would match at 0 forever.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (;;) {
    const auto at = text.find(from);
    out.append(text.substr(0, at));
    if (at == std::string_view::npos) return out;
    out.append(to);
    text.remove_prefix(at + from.size());
  }
}

// Shuts the write half and closes the connection however the reader ends.
struct CloseOnExit {
  // Must not outlive the socket; in the reader, the link parameter keeps that alive until the
  // locals are gone.
  tcp::socket& socket;
  ~CloseOnExit() {
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
  }
};

// One received line; answers false when the reader must end.
asio::awaitable<bool> handle_line(const shell::AppHandle& app, tcp::socket& socket, std::string_view line) {
  if (!chat::is_valid_utf8(line)) co_return false;
  const std::string_view trimmed = chat::trim_white_space_end(line);
  if (trimmed.size() >= 4 && trimmed.starts_with("PING")) {
    // The rest of the line is echoed: "PING :abc" is answered with "PONG :abc" and a line end. The
    // string is a named local because the buffer only refers to it during the write.
    const std::string pong = replace_all(trimmed, "PING", "PONG") + "\r\n";
    co_await asio::async_write(socket, asio::buffer(pong), kNoThrow);  // a failed PONG is not fatal
    co_return true;
  }
  if (auto message = chat::parse_privmsg(trimmed)) chat::publish_chat_message(app, *message);
  co_return true;
}

}  // namespace

// May be called from any thread and more than once; the exchange lets only the first call post.
// Resolver and socket are touched on the strand alone, where the reader uses them, and the
// captured pointer keeps the link alive until then.
void TwitchReaderLink::fire() {
  if (fired_.exchange(true, std::memory_order_acq_rel)) return;
  asio::post(strand_, [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->resolver_.cancel();
    self->socket_.close(ignored);
  });
}

std::string twitch_anon_nick(std::chrono::system_clock::time_point now) {
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  // Gives 10000 to 89999: a remainder of 123456789 ns leaves 16789 modulo 80000, hence 26789. A
  // clock before the epoch gives 10000, as a negative remainder would fall below the range.
  const long long n = nanos < 0 ? 10000 : 10000 + (nanos % 1'000'000'000) % 80000;
  return "justinfan" + std::to_string(n);
}

// Expects the channel without its "#", already normalized. The three commands form one text, so
// they go out in a single write, with the capabilities asked for before the join.
std::string twitch_handshake(std::string_view nick, std::string_view channel) {
  std::string text = "CAP REQ :";
  text += chat::TWITCH_WEB_HOST;
  text += "/tags ";
  text += chat::TWITCH_WEB_HOST;
  text += "/commands\r\nNICK ";
  text += nick;
  text += "\r\nJOIN #";
  text += channel;
  text += "\r\n";
  return text;
}

// Has to run on the link's strand, since fire() closes the socket there and the two must not
// overlap.
asio::awaitable<void> run_twitch_chat_reader(shell::AppHandle app, IrcEndpoint server, std::string channel,
                                             std::shared_ptr<TwitchReaderLink> link) {
  // A stop may have come between spawning and this first step.
  if (link->fired()) co_return;
  tcp::socket& socket = link->socket();
  const CloseOnExit close_on_exit{socket};

  // The lookup itself runs on the resolver's own thread, not on the workers.
  auto [resolve_error, addresses] =
      co_await link->resolver().async_resolve(server.host, std::to_string(server.port), kNoThrow);
  if (link->fired()) co_return;
  // A failed lookup is carried on as the connect error, so both failures share one report below.
  boost::system::error_code connect_error = resolve_error;
  if (!connect_error) std::tie(connect_error, std::ignore) = co_await asio::async_connect(socket, addresses, kNoThrow);
  // Comes before the error check so that a deliberate stop ends silently and is not printed as a
  // failure.
  if (link->fired()) co_return;
  if (connect_error) {
    print_line("PTD Twitch Chat: Connect error: " + connect_error.message());
    co_return;
  }

  const std::string handshake = twitch_handshake(twitch_anon_nick(std::chrono::system_clock::now()), channel);
  auto [write_error, written] = co_await asio::async_write(socket, asio::buffer(handshake), kNoThrow);
  if (link->fired()) co_return;
  if (write_error) {
    print_line("PTD Twitch Chat: Handshake write error: " + write_error.message());
    co_return;
  }

  std::string pending;
  pending.reserve(READER_BUFFER_BYTES);
  while (!link->fired()) {
    // May read past the newline, and line_end counts the bytes up to and including it. A line that
    // fills MAX_LINE_BYTES without a newline comes back as an error and ends the reader.
    auto [read_error, line_end] =
        co_await asio::async_read_until(socket, asio::dynamic_buffer(pending, MAX_LINE_BYTES), '\n', kNoThrow);
    if (link->fired()) co_return;
    if (read_error) {
      // A last line cut off by the end of stream still counts; then the end.
      if (read_error == asio::error::eof && !pending.empty()) co_await handle_line(app, socket, pending);
      co_return;
    }
    // With "PING :a\r\nPI" pending, line_end is 9: the line is copied out and "PI" stays as the
    // start of the next one.
    const std::string line = pending.substr(0, line_end);
    pending.erase(0, line_end);
    // Invalid UTF-8 is what makes this false; a line that is no chat message is just passed over.
    if (!co_await handle_line(app, socket, line)) co_return;
  }
}

}  // namespace twitch_chat
