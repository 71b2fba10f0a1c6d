#include "shell/services/store_service.hpp"

namespace shell {
namespace {

template <class T>
CommandResult as_result(std::expected<T, std::string> value) {
  if (!value) return std::unexpected(value.error());
  return nlohmann::json(std::move(*value));
}

CommandResult as_null(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(done.error());
  return nullptr;
}

}  // namespace

CommandResult handle_store_call(StoreFiles& stores, const ServiceCall& call) {
  const ArgReader args = call.reader();
  TANDREL_ARG(path, args.text("path"));
  const std::string& op = call.op;
  if (op == "load") return as_null(stores.load(path));
  if (op == "reload") return as_null(stores.reload(path));
  if (op == "save") return as_null(stores.save(path));
  if (op == "clear" || op == "reset") return as_null(stores.clear(path));
  if (op == "get_store") return stores.is_loaded(path) ? nlohmann::json(path) : nlohmann::json(nullptr);
  if (op == "get" || op == "has" || op == "delete") {
    TANDREL_ARG(key, args.text("key"));
    if (op == "get") return stores.get(path, key);
    if (op == "has") return as_result(stores.has(path, key));
    return as_result(stores.erase(path, key));
  }
  if (op == "set") {
    TANDREL_ARG(key, args.text("key"));
    TANDREL_ARG(value, args.any("value"));
    return as_null(stores.set(path, key, std::move(value)));
  }
  auto all = stores.contents(path);
  if (!all) return std::unexpected(all.error());
  if (op == "length") return all->size();
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [key, value] : all->items()) {
    if (op == "keys")
      list.push_back(key);
    else if (op == "values")
      list.push_back(value);
    else if (op == "entries")
      list.push_back(nlohmann::json::array({key, value}));
    else
      return std::unexpected(not_supported(call));
  }
  return list;
}

}  // namespace shell
