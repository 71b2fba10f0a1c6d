// Reading the clipboard as text for the page's PASTE buttons, which the web
// view refuses to its own clipboard interface. The text is never logged.
#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

// A paste fills one form field; a bigger clipboard is refused, not cut.
constexpr std::size_t kClipboardTextLimit = 1 << 20;

CommandResult read_text(ServiceArgs& args) {
  args.host().clipboard->read_text([reply = args.defer()](std::optional<std::string> text) mutable {
    if (!text) return reply.resolve(nullptr);
    if (text->size() > kClipboardTextLimit) return reply.reject("the clipboard text is larger than 1 MiB");
    reply.resolve(std::move(*text));
  });
  return nullptr;
}

constexpr ServiceEntry kEntries[] = {
    {"clipboard", "read_text", ServiceLane::ui, Touches::desktop, read_text},
};

}  // namespace

std::span<const ServiceEntry> clipboard_service_entries() { return kEntries; }

}  // namespace shell
