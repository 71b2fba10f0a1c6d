#pragma once

#include <functional>
#include <optional>
#include <string>

namespace shell {

// The text the clipboard holds, or nothing when it holds no text.
using ClipboardText = std::move_only_function<void(std::optional<std::string> text)>;

// The desktop's clipboard. The owner answers when it likes; the UI keeps
// running meanwhile. UI thread only.
class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;

  virtual void read_text(ClipboardText done) = 0;
};

}  // namespace shell
