// Opening links and folders in the user's default applications.
#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

// Success has no value to report, so the page gets null; an error text passes through unchanged.
CommandResult as_null(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(done.error());
  return nullptr;
}

CommandResult open_url(ServiceArgs& args) {
  TANDREL_ARG(url, args.name("url"));
  // The grants' "opener" scope must match the URL before the backend sees it.
  if (!scope_allows(args.host().scopes->gather(args.call().grants, "opener"), "url", url)) {
    return std::unexpected("Not allowed to open url " + url);
  }
  return as_null(args.host().opener->open_url(url));
}

CommandResult reveal_item_in_dir(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  const std::filesystem::path item(path);
  std::error_code ec;
  // `reveal` requires an existing absolute path. With `ec` given, a failed lookup counts as not
  // existing instead of throwing, so it ends in the same error.
  if (!item.is_absolute() || !std::filesystem::exists(item, ec)) {
    return std::unexpected("cannot reveal " + path + ": no such file or folder");
  }
  return as_null(args.host().opener->reveal(item));
}

constexpr ServiceEntry kEntries[] = {
    {"opener", "open_url", ServiceLane::jobs, Touches::disk | Touches::local_programs, open_url},
    {"opener", "reveal_item_in_dir", ServiceLane::jobs, Touches::disk | Touches::local_programs, reveal_item_in_dir},
};

}  // namespace

std::span<const ServiceEntry> opener_service_entries() { return kEntries; }

}  // namespace shell
