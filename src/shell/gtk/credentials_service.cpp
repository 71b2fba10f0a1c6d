// The platform's protected credential storage: the Secret Service through
// libsecret. Calls block on D-Bus, so they run on the run time's workers.
// No secret value is ever logged or put in an error text.
#include <libsecret/secret.h>

#include <boost/asio/post.hpp>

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

std::string failure(const char* what, const std::string& entry, GError* error) {
  std::string text = std::string("cannot ") + what + " credential `" + entry +
                     "`: " + (error ? error->message : "the credential store did not answer");
  g_clear_error(&error);
  return text;
}

CommandResult credential_op(const ServiceCall& call) {
  const ArgReader args = call.reader();
  TANDREL_ARG(entry, args.text("name"));
  if (entry.empty()) return std::unexpected("a credential needs a name");
  GError* error = nullptr;
  if (call.op == "get") {
    gchar* value = secret_password_lookup_sync(credential_schema(), nullptr, &error, "entry", entry.c_str(), nullptr);
    if (error) return std::unexpected(failure("read", entry, error));
    if (!value) return nullptr;
    std::string secret = value;
    secret_password_free(value);
    return secret;
  }
  if (call.op == "set") {
    TANDREL_ARG(value, args.text("value"));
    const std::string label = "Pelmo Tandrel: " + entry;
    if (!secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                    nullptr, &error, "entry", entry.c_str(), nullptr)) {
      return std::unexpected(failure("store", entry, error));
    }
    return nullptr;
  }
  if (call.op == "delete") {
    secret_password_clear_sync(credential_schema(), nullptr, &error, "entry", entry.c_str(), nullptr);
    if (error) return std::unexpected(failure("delete", entry, error));
    return nullptr;
  }
  return std::unexpected(not_supported(call));
}

}  // namespace

void handle_credentials_call(Backend& backend, ServiceCall& call) {
  boost::asio::post(backend.core->runtime.executor(),
                    [call = std::move(call)]() mutable { call.reply.answer(credential_op(call)); });
}

}  // namespace shell::gtk
