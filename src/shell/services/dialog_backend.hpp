#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct FileDialogRequest {
  std::string parent_label;  // the calling window
  bool save = false;
  bool directory = false;
  bool multiple = false;
  std::string title;
  std::optional<std::string> default_path;
  std::vector<FileFilter> filters;
};

enum class MessageKind { info, warning, error };

struct MessageRequest {
  std::string parent_label;
  std::string message;
  std::optional<std::string> title;
  MessageKind kind = MessageKind::info;
};

// The chosen paths, or nothing when the user cancelled.
using FilePicks = std::move_only_function<void(std::optional<std::vector<std::string>> paths)>;

// The platform's file choosers and message boxes. They answer when the user
// closes them; the UI keeps running meanwhile. UI thread only.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;

  // True only in the automation build, where a test names the pick itself.
  virtual bool takes_test_picks() const = 0;
  virtual void pick_files(const FileDialogRequest& request, FilePicks done) = 0;
  // `done` learns whether the user confirmed.
  virtual void show_message(const MessageRequest& request, std::move_only_function<void(bool confirmed)> done) = 0;
};

}  // namespace shell
