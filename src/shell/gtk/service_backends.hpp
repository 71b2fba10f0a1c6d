/*
 * Declares the desktop side of the services: windows, saved window state, dialogs, opening,
 * credentials and clipboard, each behind its own service interface. The window, window-state and
 * dialog classes work on one shared Backend, held by reference, so it must outlive them; the other
 * three keep no fields. Windows are addressed by label throughout, and no GTK pointer crosses
 * these interfaces. Failures come back as the error string of std::expected, while dialogs and
 * clipboard text answer through a callback.
 */
#pragma once

#include "shell/services/clipboard_backend.hpp"
#include "shell/services/credential_store.hpp"
#include "shell/services/dialog_backend.hpp"
#include "shell/services/opener_backend.hpp"
#include "shell/services/window_backend.hpp"
#include "shell/services/window_state_backend.hpp"

namespace shell::gtk {

// References to these are all this header needs, so it can do without their definitions.
struct Backend;
struct WindowEntry;

// The windows through GTK. UI thread only.
class GtkWindows final : public WindowBackend {
 public:
  explicit GtkWindows(Backend& backend) : backend_(backend) {}

  bool exists(const std::string& label) override;
  std::vector<std::string> labels() override;
  void show(const std::string& label) override;
  void close(const std::string& label) override;
  void minimize(const std::string& label) override;
  void maximize(const std::string& label) override;
  void unmaximize(const std::string& label) override;
  void start_dragging(const std::string& label) override;
  void set_resizable(const std::string& label, bool resizable) override;
  void set_size(const std::string& label, int width, int height) override;
  void set_position(const std::string& label, int x, int y) override;
  WindowPoint position(const std::string& label) override;
  WindowSize size(const std::string& label) override;
  int scale_factor(const std::string& label) override;
  bool flag(const std::string& label, WindowFlag flag) override;
  std::string title(const std::string& label) override;
  bool prefers_dark_theme() override;
  std::optional<MonitorInfo> current_monitor(const std::string& label) override;
  std::optional<MonitorInfo> primary_monitor(const std::string& label) override;
  std::vector<MonitorInfo> monitors(const std::string& label) override;
  std::optional<MonitorInfo> monitor_at(const std::string& label, int x, int y) override;

 private:
  // The label must name an open window, because the lookup result is dereferenced as it is. A
  // method built on this needs exists() to hold for its label first.
  WindowEntry& entry(const std::string& label);
  Backend& backend_;
};

// Reads and re-applies saved window state. current_file() gives back a path and its text and
// leaves the writing to the caller.
class GtkWindowStates final : public WindowStateBackend {
 public:
  explicit GtkWindowStates(Backend& backend) : backend_(backend) {}
  File current_file() override;
  void restore(const std::string& label) override;

 private:
  Backend& backend_;
};

// GTK's native file chooser and message dialogs.
class GtkDialogs final : public DialogBackend {
 public:
  explicit GtkDialogs(Backend& backend) : backend_(backend) {}
  bool takes_test_picks() const override;
  void pick_files(const FileDialogRequest& request, FilePicks done) override;
  // The callback is move-only, so it may own things that cannot be copied; it has to be moved
  // along, not copied.
  void show_message(const MessageRequest& request, std::move_only_function<void(bool confirmed)> done) override;

 private:
  Backend& backend_;
};

// The desktop's default applications through GIO.
class GioOpener final : public OpenerBackend {
 public:
  std::expected<void, std::string> open_url(const std::string& url) override;
  std::expected<void, std::string> reveal(const std::filesystem::path& item) override;
};

// The Secret Service through libsecret; every call is a blocking D-Bus round trip.
class SecretCredentials final : public CredentialStore {
 public:
  // The two layers keep a failed call apart from one that succeeded without a value.
  std::expected<std::optional<std::string>, std::string> read(const std::string& name) override;
  std::expected<void, std::string> store(const std::string& name, const std::string& value) override;
  std::expected<void, std::string> erase(const std::string& name) override;
  std::expected<std::vector<std::pair<std::string, std::string>>, std::string> search(
      const std::string& prefix) override;
};

// The desktop's clipboard through GTK.
class GtkClipboardText final : public ClipboardBackend {
 public:
  // The text arrives through the callback, not as a return value.
  void read_text(ClipboardText done) override;
};

}  // namespace shell::gtk
