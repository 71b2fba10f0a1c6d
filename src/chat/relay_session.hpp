#pragma once

#include <boost/asio/ip/tcp.hpp>

namespace chat {

// Serves one accepted relay connection: the WebSocket handshake, then every
// chat text published from then on as one text frame. Client frames are read
// and dropped unbuffered. The session ends on a failed or slow handshake, a
// failed send, a client message over the small cap, the client's end of
// stream, or when it lags behind CHAT_TX's ring (it is cut, not
// resynchronised). The socket's executor must be a strand.
void serve_chat_relay_client(boost::asio::ip::tcp::socket socket);

}  // namespace chat
