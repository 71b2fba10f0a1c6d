#include "shell/services/service_router.hpp"

#include <boost/asio/post.hpp>

#include "shell/services/service_table.hpp"

namespace shell {

void run_service_entry(const ServiceEntry& entry, const ServiceHost& host, ServiceCall& call) {
  ServiceArgs args(call, host);
  CommandResult result = entry.handler(args);
  call.reply.answer(std::move(result));  // no-op once the entry took the reply
}

void route_service_call(const ServiceHost& host, ServiceCall call) {
  const ServiceEntry* entry = find_service_op(call.service, call.op);
  if (!entry) return call.reply.reject(not_supported(call));
  if (entry->lane == ServiceLane::ui) return run_service_entry(*entry, host, call);
  // Blocking work keeps off the UI thread and the run time's socket threads.
  BlockingPool& pool = call.app.blocking();
  auto job = [entry, &host, call = std::move(call)]() mutable { run_service_entry(*entry, host, call); };
  if (entry->lane == ServiceLane::jobs_in_order) {
    boost::asio::post(pool.jobs_in_order(), std::move(job));
  } else {
    boost::asio::post(pool.jobs(), std::move(job));
  }
}

}  // namespace shell
