#pragma once

#include "shell/services/service_entry.hpp"

namespace shell {

// Answers one allowed service call from the service table, on the entry's
// lane; an operation outside the table is answered "not supported". `host`
// must outlive the answer.
void route_service_call(const ServiceHost& host, ServiceCall call);

// Runs one entry on the calling thread and answers the call.
void run_service_entry(const ServiceEntry& entry, const ServiceHost& host, ServiceCall& call);

}  // namespace shell
