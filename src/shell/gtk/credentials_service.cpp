// The platform's protected credential storage: the Secret Service through
// libsecret. No secret value is ever logged or put in an error text.
#include <libsecret/secret.h>

#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

const SecretSchema* credential_schema() {
  // Static because libsecret is handed a pointer to it. With SECRET_SCHEMA_NONE the schema name
  // takes part in matching, so another program's item that also has an "entry" attribute is not
  // found. The null name ends the attribute list.
  static const SecretSchema schema = {
      "com.pelmo.tandrel.Credential",
      SECRET_SCHEMA_NONE,
      {{"entry", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// Takes over the error: the text is copied out first, then the error is freed. The caller's own
// pointer dangles afterwards and must not be read again. A null error gives the fallback text.
std::string reason(GError* error) {
  std::string text = error ? error->message : "the credential store did not answer";
  g_clear_error(&error);
  return text;
}

}  // namespace

// Three outcomes: an error text when the lookup failed, an empty optional when no such entry
// exists, otherwise the value.
std::expected<std::optional<std::string>, std::string> SecretCredentials::read(const std::string& name) {
  GError* error = nullptr;
  // The trailing arguments are attribute name and value pairs; the final null ends them and must
  // stay.
  gchar* value = secret_password_lookup_sync(credential_schema(), nullptr, &error, "entry", name.c_str(), nullptr);
  if (error) return std::unexpected(reason(error));
  if (!value) return std::optional<std::string>();
  std::string secret = value;
  // The password has its own free function, which clears the memory before releasing it; the copy
  // above must come first.
  secret_password_free(value);
  return secret;
}

// Storing under a name that already exists replaces its value, because items are matched by the
// "entry" attribute. The label is only what a keyring manager displays.
std::expected<void, std::string> SecretCredentials::store(const std::string& name, const std::string& value) {
  GError* error = nullptr;
  const std::string label = "Pelmo Tandrel: " + name;
  if (!secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                                  &error, "entry", name.c_str(), nullptr)) {
    return std::unexpected(reason(error));
  }
  return {};
}

std::expected<void, std::string> SecretCredentials::erase(const std::string& name) {
  GError* error = nullptr;
  // The boolean result is also false when nothing matched, so success is judged by the error
  // alone: erasing an absent entry succeeds.
  secret_password_clear_sync(credential_schema(), nullptr, &error, "entry", name.c_str(), nullptr);
  if (error) return std::unexpected(reason(error));
  return {};
}

// One SearchItems over every collection and one GetSecrets for the unlocked
// items found; nothing is unlocked, so a locked entry is left out unread.
std::expected<std::vector<std::pair<std::string, std::string>>, std::string> SecretCredentials::search(
    const std::string& prefix) {
  GError* error = nullptr;
  // Left empty, so the schema alone selects the items. The service compares attributes for
  // equality only, which is why the prefix is tested below.
  GHashTable* any_entry = g_hash_table_new(g_str_hash, g_str_equal);
  // Without SECRET_SEARCH_ALL the search would stop at one match.
  const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);
  GList* items = secret_service_search_sync(nullptr, credential_schema(), any_entry, flags, nullptr, &error);
  g_hash_table_unref(any_entry);
  if (error) return std::unexpected(reason(error));
  std::vector<std::pair<std::string, std::string>> found;
  for (GList* node = items; node; node = node->next) {
    SecretItem* item = SECRET_ITEM(node->data);
    GHashTable* attributes = secret_item_get_attributes(item);
    const auto* name = static_cast<const char*>(g_hash_table_lookup(attributes, "entry"));
    SecretValue* value = secret_item_get_secret(item);
    // With prefix "a/", an entry "a/b" is kept and "b/a" is not; an empty prefix keeps each named
    // entry that has a secret.
    if (name && value && std::string_view(name).starts_with(prefix)) {
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      // Built from the reported length, so a zero byte inside the secret does not cut it short.
      found.emplace_back(name, std::string(bytes, length));
    }
    if (value) secret_value_unref(value);
    g_hash_table_unref(attributes);
  }
  // Frees the list together with the reference it holds on each item.
  g_list_free_full(items, g_object_unref);
  return found;
}

}  // namespace shell::gtk
