// The platform's protected credential storage: the Secret Service through
// libsecret. No secret value is ever logged or put in an error text.
#include <libsecret/secret.h>

#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

const SecretSchema* credential_schema() {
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

std::string reason(GError* error) {
  std::string text = error ? error->message : "the credential store did not answer";
  g_clear_error(&error);
  return text;
}

}  // namespace

std::expected<std::optional<std::string>, std::string> SecretCredentials::read(const std::string& name) {
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(credential_schema(), nullptr, &error, "entry", name.c_str(), nullptr);
  if (error) return std::unexpected(reason(error));
  if (!value) return std::optional<std::string>();
  std::string secret = value;
  secret_password_free(value);
  return secret;
}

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
  secret_password_clear_sync(credential_schema(), nullptr, &error, "entry", name.c_str(), nullptr);
  if (error) return std::unexpected(reason(error));
  return {};
}

}  // namespace shell::gtk
