#pragma once

#include "shell/window_host.hpp"

namespace shell::gtk {

struct Backend;

// The windows the program opens at run time, through GTK; requests from
// other threads arrive on the UI thread through dispatch().
class GtkRuntimeWindows final : public WindowHost, public RuntimeWindows {
 public:
  explicit GtkRuntimeWindows(Backend& backend) : backend_(backend) {}

  void on_ui_thread(std::function<void(RuntimeWindows&)> request) override;

  bool exists(const std::string& label) override;
  void close(const std::string& label) override;
  void hide(const std::string& label) override;
  std::expected<void, std::string> build(const WindowDefinition& definition) override;

 private:
  Backend& backend_;
};

}  // namespace shell::gtk
