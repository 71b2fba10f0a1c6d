#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "shell/config/application_context.hpp"

namespace shell {

// A built-in value of the configuration that does not parse.
class ContextBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Assembles the application's built-in configuration around the page table.
// Fills `slot` or throws ContextBuildError.
void build_application_context(PageAssetTable assets, std::optional<ApplicationContext>& slot);

}  // namespace shell
