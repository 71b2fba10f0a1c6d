#include "shell/bounded_json.hpp"

#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace shell {

std::string too_deep_text() { return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"; }

namespace {

// Builds the value from the parser's events. Each array or object is gathered
// in a frame of its own and moved into its parent once complete, so no value
// is copied or searched for again: the cost is linear in the text. The
// parser keeps its own stack on the heap and the frames stop at the bound.
template <class Json>
class BoundedBuilder {
 public:
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;

  explicit BoundedBuilder(int max_depth) : max_depth_(max_depth) {}

  bool null() { return put(nullptr); }
  bool boolean(bool value) { return put(value); }
  bool number_integer(number_integer_t value) { return put(value); }
  bool number_unsigned(number_unsigned_t value) { return put(value); }
  bool number_float(number_float_t value, const string_t&) { return put(value); }
  bool string(string_t& value) { return put(std::move(value)); }
  bool binary(binary_t& value) { return put(Json::binary(std::move(value))); }

  bool start_object(std::size_t) { return open(true); }
  bool key(string_t& name) {
    frames_.back().key = std::move(name);
    return true;
  }
  bool end_object() {
    Json value = Json::object();
    value.template get_ref<typename Json::object_t&>() = object_of(std::move(frames_.back().members));
    frames_.pop_back();
    return put(std::move(value));
  }

  bool start_array(std::size_t) { return open(false); }
  bool end_array() {
    Json value = Json::array();
    value.template get_ref<typename Json::array_t&>() = std::move(frames_.back().items);
    frames_.pop_back();
    return put(std::move(value));
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool too_deep() const { return too_deep_; }
  Json take() { return std::move(root_); }

 private:
  using Members = std::vector<std::pair<string_t, Json>>;

  struct Frame {
    bool is_object = false;
    typename Json::array_t items;
    Members members;
    string_t key;
  };

  bool open(bool is_object) {
    if (static_cast<int>(frames_.size()) >= max_depth_) {
      too_deep_ = true;
      return false;
    }
    frames_.emplace_back().is_object = is_object;
    return true;
  }

  bool put(Json value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return true;
    }
    Frame& top = frames_.back();
    if (top.is_object)
      top.members.emplace_back(std::move(top.key), std::move(value));
    else
      top.items.push_back(std::move(value));
    return true;
  }

  // A sorted object finds its place for each key; an ordered one keeps the
  // first place of each key, found through a hash of the names when there
  // are more than a few.
  static typename Json::object_t object_of(Members members) {
    typename Json::object_t object;
    if constexpr (std::is_same_v<Json, nlohmann::ordered_json>) {
      constexpr std::size_t kFewKeys = 8;
      const bool many = members.size() > kFewKeys;
      object.reserve(members.size());  // the views below stay valid
      std::unordered_map<std::string_view, std::size_t> places;
      if (many) places.reserve(members.size());
      for (auto& [name, value] : members) {
        auto slot = object.end();
        if (!many) {
          slot = std::find_if(object.begin(), object.end(), [&](const auto& member) { return member.first == name; });
        } else if (const auto place = places.find(name); place != places.end()) {
          slot = object.begin() + static_cast<std::ptrdiff_t>(place->second);
        }
        if (slot != object.end()) {
          slot->second = std::move(value);
          continue;
        }
        object.emplace_back(std::move(name), std::move(value));
        if (many) places.emplace(object.back().first, object.size() - 1);
      }
    } else {
      for (auto& [name, value] : members) object[std::move(name)] = std::move(value);
    }
    return object;
  }

  int max_depth_;
  bool too_deep_ = false;
  std::vector<Frame> frames_;
  Json root_;
};

}  // namespace

template <class Json>
std::expected<Json, JsonRefusal> parse_bounded_json(std::string_view text, int max_depth) {
  BoundedBuilder<Json> builder(max_depth);
  const bool parsed = Json::sax_parse(text, &builder);
  if (builder.too_deep()) return std::unexpected(JsonRefusal::too_deep);
  if (!parsed) return std::unexpected(JsonRefusal::not_json);
  return builder.take();
}

template std::expected<nlohmann::json, JsonRefusal> parse_bounded_json<nlohmann::json>(std::string_view, int);
template std::expected<nlohmann::ordered_json, JsonRefusal> parse_bounded_json<nlohmann::ordered_json>(std::string_view,
                                                                                                       int);

}  // namespace shell
