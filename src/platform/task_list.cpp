#include "platform/task_list.hpp"

#include <string>

#include <gio/gio.h>

namespace platform {
namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

struct GObjectDeleter {
  void operator()(void* p) const { g_object_unref(p); }
};
struct GBytesDeleter {
  void operator()(GBytes* p) const { g_bytes_unref(p); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

}  // namespace

bool TaskList::contains(std::string_view image_name) const {
  const std::string filter = "IMAGENAME eq " + std::string(image_name);
  const gchar* const argv[] = {"tasklist", "/FI", filter.c_str(), "/NH", nullptr};
  GError* error = nullptr;
  // Standard input is /dev/null; standard error is captured so that it does
  // not reach ours, and is not looked at.
  std::unique_ptr<GSubprocess, GObjectDeleter> process(g_subprocess_newv(
      argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE), &error));
  if (!process) {
    g_clear_error(&error);
    return false;
  }
  GBytes* out = nullptr;
  GBytes* err = nullptr;
  const gboolean read = g_subprocess_communicate(process.get(), nullptr, nullptr, &out, &err, &error);
  GBytesPtr stdout_bytes(out);
  GBytesPtr stderr_bytes(err);
  if (!read) {
    g_clear_error(&error);
    return false;
  }
  // The exit status is not looked at: the filtered list is the whole answer.
  gsize size = 0;
  const auto* data = static_cast<const gchar*>(stdout_bytes ? g_bytes_get_data(stdout_bytes.get(), &size) : nullptr);
  GText valid(g_utf8_make_valid(data ? data : "", static_cast<gssize>(size)));
  GText lowered(g_utf8_strdown(valid.get(), -1));
  return std::string_view(lowered.get()).find(image_name) != std::string_view::npos;
}

}  // namespace platform
