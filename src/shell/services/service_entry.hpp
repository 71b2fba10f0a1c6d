#pragma once

#include <string_view>

#include "command/touches.hpp"
#include "shell/services/service_call.hpp"
#include "shell/services/service_host.hpp"

namespace shell {

enum class ServiceLane {
  ui,             // runs at once, on the UI thread that received the call
  jobs,           // blocks its thread a short while: runs on the pool's job lane
  jobs_in_order,  // on the job lane, one at a time in the order the calls came
};

using command::Touches;

// The arguments of one service call, read through ArgReader, and what the
// operation works on.
class ServiceArgs : public ArgReader {
 public:
  ServiceArgs(ServiceCall& call, const ServiceHost& host) : ArgReader(call.key, call.args), call_(call), host_(host) {}

  const ServiceCall& call() const { return call_; }
  const ServiceHost& host() const { return host_; }
  // Takes the reply for an answer that comes later (a dialog closing); what
  // the operation returns is then not sent.
  Reply defer() { return std::move(call_.reply); }
  std::string not_supported() const { return shell::not_supported(call_); }

 private:
  ServiceCall& call_;
  const ServiceHost& host_;
};

// One operation of the service table, named as the page calls it:
// "shell:<service>|<op>".
struct ServiceEntry {
  std::string_view service;
  std::string_view op;
  ServiceLane lane;
  Touches touches;
  CommandResult (*handler)(ServiceArgs& args);
};

// An operation the page object offers but this shell does not: answered
// "`shell:<key>` is not supported by this shell".
CommandResult unsupported_op(ServiceArgs& args);

}  // namespace shell
