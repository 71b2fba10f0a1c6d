// The store operations; each names its store file with `path`.
#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

// Turns an answer of StoreFiles into a JSON one and passes its error text on unchanged. has and
// erase use it to send their bool.
template <class T>
CommandResult as_result(std::expected<T, std::string> value) {
  if (!value) return std::unexpected(value.error());
  return nlohmann::ordered_json(std::move(*value));
}

// Success without a value becomes JSON null, so the page still receives an answer.
CommandResult as_null(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(done.error());
  return nullptr;
}

// An operation on the whole store file `path`.
template <std::expected<void, std::string> (StoreFiles::*Op)(std::string_view)>
CommandResult whole_file(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  // Op is a template argument, not a parameter, so whole_file<&StoreFiles::save> is itself a plain
  // function that fits ServiceEntry::handler.
  return as_null((args.host().stores->*Op)(path));
}

// Answers the path itself for a store already in memory and null otherwise. It does not load the
// file, so asking leaves the store's state unchanged.
CommandResult get_store(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  return args.host().stores->is_loaded(path) ? nlohmann::ordered_json(path) : nlohmann::ordered_json(nullptr);
}

CommandResult get(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  TANDREL_ARG(key, args.text("key"));
  return args.host().stores->get(path, key);
}

CommandResult has(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  TANDREL_ARG(key, args.text("key"));
  return as_result(args.host().stores->has(path, key));
}

// The page calls this `delete`, which C++ reserves as a keyword. The answer is true if the key was
// there and false if there was nothing to remove.
CommandResult erase(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  TANDREL_ARG(key, args.text("key"));
  return as_result(args.host().stores->erase(path, key));
}

CommandResult set(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  TANDREL_ARG(key, args.text("key"));
  TANDREL_ARG(value, args.any("value"));
  return as_null(args.host().stores->set(path, key, std::move(value)));
}

CommandResult length(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  // contents() loads the store if needed and copies all of it, so even this count costs more as
  // the store grows.
  TANDREL_ARG(all, args.host().stores->contents(path));
  return all.size();
}

// The store's entries, each as `pick` shows it.
template <class Pick>
CommandResult listing(ServiceArgs& args, Pick pick) {
  TANDREL_ARG(path, args.name("path"));
  TANDREL_ARG(all, args.host().stores->contents(path));
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Walks the copy, so the store's lock is not held while `pick` runs. For {"b": 1, "a": 2} in
  // that order, keys gives ["b", "a"], values gives [1, 2] and entries gives [["b", 1], ["a", 2]].
  for (const auto& [key, value] : all.items()) list.push_back(pick(key, value));
  return list;
}

CommandResult keys(ServiceArgs& args) {
  return listing(args,
                 [](const std::string& key, const nlohmann::ordered_json&) { return nlohmann::ordered_json(key); });
}

CommandResult values(ServiceArgs& args) {
  return listing(args, [](const std::string&, const nlohmann::ordered_json& value) { return value; });
}

CommandResult entries(ServiceArgs& args) {
  return listing(args, [](const std::string& key, const nlohmann::ordered_json& value) {
    return nlohmann::ordered_json::array({key, value});
  });
}

// The shared in-order lane makes a `set` followed by a `save` run in that order; on the plain job
// lane the save could run first and miss the change. `clear` and `reset` are the same operation:
// both empty the object in memory, and the file keeps its old content until a `save`.
constexpr ServiceEntry kEntries[] = {
    {"store", "load", ServiceLane::jobs_in_order, Touches::disk, whole_file<&StoreFiles::load>},
    {"store", "get", ServiceLane::jobs_in_order, Touches::disk, get},
    {"store", "set", ServiceLane::jobs_in_order, Touches::disk, set},
    {"store", "has", ServiceLane::jobs_in_order, Touches::disk, has},
    {"store", "delete", ServiceLane::jobs_in_order, Touches::disk, erase},
    {"store", "clear", ServiceLane::jobs_in_order, Touches::disk, whole_file<&StoreFiles::clear>},
    {"store", "reset", ServiceLane::jobs_in_order, Touches::disk, whole_file<&StoreFiles::clear>},
    {"store", "keys", ServiceLane::jobs_in_order, Touches::disk, keys},
    {"store", "values", ServiceLane::jobs_in_order, Touches::disk, values},
    {"store", "entries", ServiceLane::jobs_in_order, Touches::disk, entries},
    {"store", "length", ServiceLane::jobs_in_order, Touches::disk, length},
    {"store", "reload", ServiceLane::jobs_in_order, Touches::disk, whole_file<&StoreFiles::reload>},
    {"store", "save", ServiceLane::jobs_in_order, Touches::disk, whole_file<&StoreFiles::save>},
    {"store", "get_store", ServiceLane::jobs_in_order, Touches::disk, get_store},
};

}  // namespace

std::span<const ServiceEntry> store_service_entries() { return kEntries; }

}  // namespace shell
