#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ytest {

// One request as the server read it; header names in lower case.
struct SeenRequest {
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string header(std::string_view name) const;
};

// What the server does with one request.
struct Answer {
  enum class Kind {
    respond,              // status, headers and the whole body, then close
    never_answer,         // read the request, then keep the connection silent
    stall_after_headers,  // send headers that promise a body, then keep silent
    endless_body,         // send headers, then body bytes until the client leaves
    trickle_body,         // send headers, then one body byte every half second
  };
  Kind kind = Kind::respond;
  unsigned status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

Answer page(std::string body, unsigned status = 200);
Answer redirect_to(std::string location, unsigned status = 302);
Answer of_kind(Answer::Kind kind);

// A certificate and key (PEM) the server presents for HTTPS.
struct ServerIdentity {
  std::string certificate_pem;
  std::string private_key_pem;
};

// An HTTP/1.1 server on 127.0.0.1 and a free port, run by a thread of its
// own; HTTPS when given an identity. The handler runs on that thread.
class LoopbackHttpServer {
 public:
  using Handler = std::function<Answer(const SeenRequest& request)>;
  explicit LoopbackHttpServer(Handler handler, const ServerIdentity* identity = nullptr);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:PORT" (or https) followed by path.
  std::string url(std::string_view path) const;
  std::vector<SeenRequest> requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ytest
