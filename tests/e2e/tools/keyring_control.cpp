// Puts the session's Secret Service into the states the profile tests need:
//   keyring_control lock            locks the login collection
//   keyring_control unlock PASSWORD unlocks it with its password, no prompt
//   keyring_control remove          deletes the login collection
//   keyring_control create PASSWORD makes a new login collection the default
// Exits 0 when done; otherwise says why on stderr and exits 1.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kBusName = "org.freedesktop.secrets";
constexpr const char* kServicePath = "/org/freedesktop/secrets";
constexpr const char* kServiceInterface = "org.freedesktop.Secret.Service";
// The keyring daemon's own interface: its methods take the password as an argument, which is how
// unlock and create get by without a prompt.
constexpr const char* kKeyringInterface = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";
constexpr const char* kLoginPath = "/org/freedesktop/secrets/collection/login";

// Makes one blocking call of at most 10 seconds. An error, which includes a reply of another type
// than reply_type, ends the program with exit code 1, so callers never see null. The caller owns
// the returned reply and must unref it; a floating args is consumed by the call.
GVariant* call(GDBusConnection* bus, const char* path, const char* interface, const char* method, GVariant* args,
               const char* reply_type) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, kBusName, path, interface, method, args, G_VARIANT_TYPE(reply_type),
                                  G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  if (!reply) {
    std::fprintf(stderr, "keyring_control: %s: %s\n", method, error->message);
    std::exit(1);
  }
  return reply;
}

// The password as a secret of a "plain" session of this connection.
GVariant* plain_secret(GDBusConnection* bus, const char* password) {
  GVariant* opened = call(bus, kServicePath, kServiceInterface, "OpenSession",
                          g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)");
  // Borrowed from the reply by "&o", so the secret, which copies the path, has to be built before
  // the reply is released.
  const char* session = nullptr;
  GVariant* output = nullptr;
  g_variant_get(opened, "(v&o)", &output, &session);
  // The fields are the session path, the parameters, which are empty for a plain session, the
  // password bytes without their closing NUL, and the content type. The result is floating, and
  // the "@" in the callers' format strings takes it over.
  GVariant* secret =
      g_variant_new("(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::strlen(password), 1), "text/plain");
  g_variant_unref(output);
  g_variant_unref(opened);
  return secret;
}

// Takes over the reply and releases it. The prompt path is the last field in both replies passed
// here: index 1 in the "(aoo)" of Lock and index 0 in the "(o)" of Delete. The path "/" means that
// no prompt is needed; any other path means the work is not done yet, so the program exits with 1.
void expect_no_prompt(GVariant* reply, const char* what) {
  const char* prompt = nullptr;
  g_variant_get_child(reply, g_variant_n_children(reply) - 1, "&o", &prompt);
  if (std::string(prompt) != "/") {
    std::fprintf(stderr, "keyring_control: %s asks for a prompt\n", what);
    std::exit(1);
  }
  g_variant_unref(reply);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "keyring_control: %s\n", error->message);
    return 1;
  }
  // The "^ao" format reads up to the closing null.
  const char* login[] = {kLoginPath, nullptr};
  if (command == "lock") {
    expect_no_prompt(call(bus, kServicePath, kServiceInterface, "Lock", g_variant_new("(^ao)", login), "(aoo)"),
                     "Lock");
  } else if (command == "unlock" && argc == 3) {
    g_variant_unref(call(bus, kServicePath, kKeyringInterface, "UnlockWithMasterPassword",
                         g_variant_new("(o@(oayays))", kLoginPath, plain_secret(bus, argv[2])), "()"));
  } else if (command == "remove") {
    // Delete is a method of the collection, so it goes to the login path and not to the service
    // path.
    expect_no_prompt(call(bus, kLoginPath, "org.freedesktop.Secret.Collection", "Delete", nullptr, "(o)"), "Delete");
  } else if (command == "create" && argc == 3) {
    // Needs no clearing afterwards, since g_variant_new consumes the builder when it fills in
    // "a{sv}".
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                          g_variant_new_string("login"));
    GVariant* created = call(bus, kServicePath, kKeyringInterface, "CreateWithMasterPassword",
                             g_variant_new("(a{sv}@(oayays))", &properties, plain_secret(bus, argv[2])), "(o)");
    const char* path = nullptr;
    // The path points into the reply, which is therefore released only after SetAlias has made
    // that collection the default.
    g_variant_get(created, "(&o)", &path);
    g_variant_unref(
        call(bus, kServicePath, kServiceInterface, "SetAlias", g_variant_new("(so)", "default", path), "()"));
    g_variant_unref(created);
  } else {
    std::fprintf(stderr, "usage: keyring_control lock | unlock PASSWORD | remove | create PASSWORD\n");
    return 1;
  }
  g_object_unref(bus);
  return 0;
}
