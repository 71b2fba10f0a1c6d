// The event service: which page listens to what, and events that pages
// emit, to the native listeners and to the listening pages.
#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

// The handlers below check the name here first, so an invalid one fails before anything is
// registered or delivered.
std::expected<std::string, std::string> event_name(const ServiceArgs& args) {
  TANDREL_ARG(event, args.text("event"));
  if (!is_valid_event_name(event)) {
    return std::unexpected("invalid event name `" + event +
                           "`: only letters, digits, \"-\", \"/\", \":\" and \"_\" are allowed");
  }
  return event;
}

// An absent payload is sent as null.
std::string payload_text(const ServiceArgs& args) {
  const nlohmann::ordered_json& all = args.call().args;
  const auto payload = all.find("payload");
  if (payload == all.end()) return "null";
  // The replace handler turns invalid UTF-8 into the replacement character; with the default
  // handler `dump` would throw.
  return payload->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A listener may ask for an event at most every `periodMs` (1 to 60,000).
constexpr double kLongestListenPeriodMs = 60'000;

std::expected<std::optional<EventRegistry::Period>, std::string> listen_period(const ServiceArgs& args) {
  const auto& all = args.call().args;
  const auto found = all.find("periodMs");
  if (found == all.end() || found->is_null()) return std::nullopt;
  TANDREL_ARG(ms, args.f64("periodMs"));
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
  // check must precede the cast below, which cuts fractions: 1.9 becomes 1 ms.
  if (!(ms >= 1 && ms <= kLongestListenPeriodMs))
    return std::unexpected(args.invalid("periodMs", "a period from 1 to 60000 milliseconds is expected"));
  return EventRegistry::Period(static_cast<EventRegistry::Period::rep>(ms));
}

CommandResult listen(ServiceArgs& args) {
  TANDREL_ARG(event, event_name(args));
  TANDREL_ARG(period, listen_period(args));
  // The listener is filed under the calling window's label, and the page passes the returned id
  // back as `eventId`.
  return args.host().events->listen(args.call().window_label, event, period);
}

// Removal goes by the caller's window and the id, so a page cannot remove another window's
// listener. The event name is checked but plays no part in the lookup.
CommandResult unlisten(ServiceArgs& args) {
  TANDREL_ARG(event, event_name(args));
  TANDREL_ARG(id, args.f64("eventId"));
  args.host().events->unlisten(args.call().window_label, static_cast<std::uint64_t>(id));
  return nullptr;
}

CommandResult emit(ServiceArgs& args) {
  TANDREL_ARG(event, event_name(args));
  const std::string text = payload_text(args);
  args.call().app.deliver_to_native(event, text);
  args.host().page_events->emit_to_all(event, text);
  return nullptr;
}

// The target narrows the page side only: native listeners get the event whatever window is named.
CommandResult emit_to(ServiceArgs& args) {
  TANDREL_ARG(event, event_name(args));
  const std::string text = payload_text(args);
  TANDREL_ARG(target, args.text("target"));
  args.call().app.deliver_to_native(event, text);
  args.host().page_events->emit_to_window(target, event, text);
  return nullptr;
}

// `emit_to_window` belongs to the UI thread, so `emit_to` must stay on the ui lane.
constexpr ServiceEntry kEntries[] = {
    {"event", "listen", ServiceLane::ui, Touches::memory, listen},
    {"event", "unlisten", ServiceLane::ui, Touches::memory, unlisten},
    {"event", "emit", ServiceLane::ui, Touches::memory, emit},
    {"event", "emit_to", ServiceLane::ui, Touches::memory, emit_to},
};

}  // namespace

std::span<const ServiceEntry> event_service_entries() { return kEntries; }

}  // namespace shell
