/*
 * Checks that calls from the page get an answer through the service router. The ServiceTable
 * fixture fills a ServiceHost with pointers to its own members, one FakePlatform serving as all
 * the platform interfaces; its route() matches the grants for a call, hands it to
 * route_service_call and waits on an AnswerBox. The tests on it check answers, errors and limits.
 * The ServiceTableKeys tests need no fixture: they compare the service table with the grants and
 * with the page scripts, which run in Node.js.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <map>
#include <set>

#include "shell/acl/grant_authority.hpp"
#include "shell/js/page_api_scripts.hpp"
#include "shell/services/service_router.hpp"
#include "shell/services/service_table.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace fs = std::filesystem;

namespace {

// Every platform interface at once, answering at once: a window "main" on
// one monitor, dialogs that the user cancels, an empty credential store.
class FakePlatform final : public shell::WindowBackend,
                           public shell::WindowStateBackend,
                           public shell::DialogBackend,
                           public shell::OpenerBackend,
                           public shell::CredentialStore,
                           public shell::ClipboardBackend,
                           public shell::PageEvents {
 public:
  bool exists(const std::string& label) override { return label == "main"; }
  std::vector<std::string> labels() override { return {"main"}; }
  void show(const std::string&) override {}
  void close(const std::string&) override {}
  void minimize(const std::string&) override {}
  void maximize(const std::string&) override {}
  void unmaximize(const std::string&) override {}
  void start_dragging(const std::string&) override {}
  void set_resizable(const std::string&, bool) override {}
  void set_size(const std::string&, int, int) override {}
  void set_position(const std::string&, int, int) override {}
  shell::WindowPoint position(const std::string&) override { return {}; }
  shell::WindowSize size(const std::string&) override { return {1080, 1920}; }
  int scale_factor(const std::string&) override { return 1; }
  bool flag(const std::string&, shell::WindowFlag) override { return false; }
  std::string title(const std::string&) override { return "Pelmo Tandrel"; }
  bool prefers_dark_theme() override { return true; }
  std::optional<shell::MonitorInfo> current_monitor(const std::string&) override { return monitor(); }
  std::optional<shell::MonitorInfo> primary_monitor(const std::string&) override { return monitor(); }
  std::vector<shell::MonitorInfo> monitors(const std::string&) override { return {monitor()}; }
  std::optional<shell::MonitorInfo> monitor_at(const std::string&, int, int) override { return monitor(); }

  File current_file() override { return {}; }  // no folder: the write fails and says so
  void restore(const std::string&) override {}

  bool takes_test_picks() const override { return false; }
  // The callback runs before this returns, so the calling service gets its answer while still
  // inside the request.
  void pick_files(const shell::FileDialogRequest&, shell::FilePicks done) override { done(std::nullopt); }
  void show_message(const shell::MessageRequest&, std::move_only_function<void(bool)> done) override { done(false); }

  std::expected<void, std::string> open_url(const std::string&) override { return {}; }
  std::expected<void, std::string> reveal(const fs::path&) override { return {}; }

  // The outer result reports success and the empty inner one says that the store has no such
  // entry, which is not an error.
  std::expected<std::optional<std::string>, std::string> read(const std::string&) override {
    return std::optional<std::string>();
  }
  std::expected<void, std::string> store(const std::string&, const std::string&) override { return {}; }
  std::expected<void, std::string> erase(const std::string&) override { return {}; }
  std::expected<std::vector<std::pair<std::string, std::string>>, std::string> search(const std::string&) override {
    return {};
  }

  void read_text(shell::ClipboardText done) override { done(clipboard); }
  // Set by a test before it routes a call; unset means that the clipboard holds no text.
  std::optional<std::string> clipboard;

  void emit_to_all(std::string_view, std::string) override {}
  void emit_to_window(const std::string&, std::string_view, const std::string&) override {}

 private:
  static shell::MonitorInfo monitor() { return {"fake", {0, 0}, {1920, 1080}, 1}; }
};

class ServiceTable : public ::testing::Test {
 protected:
  ServiceTable() {
    // mkdtemp writes the final name into this array, so it can't be a string literal.
    char pattern[] = "/tmp/tandrel-table-XXXXXX";
    folder_ = mkdtemp(pattern);
    // Held in an optional because the folder it needs exists only from here on.
    stores_.emplace(folder_);
    package_.product_name = "Pelmo Tandrel";
    // The host holds addresses of the fixture's members. The seven interface pointers all lead to
    // platform_, so a test changes what a service sees by changing that object.
    host_ = {.package = &package_,
             .identifier = "com.pelmo.tandrel",
             .scopes = &authority_.scopes,
             .stores = &*stores_,
             .fs_access = &fs_access_,
             .events = &events_,
             .page_events = &platform_,
             .windows = &platform_,
             .window_states = &platform_,
             .dialogs = &platform_,
             .opener = &platform_,
             .credentials = &platform_,
             .clipboard = &platform_};
  }
  ~ServiceTable() override { fs::remove_all(folder_); }

  // Routes one call as the shell does and waits for its answer.
  std::optional<test::Answer> route(std::string service, std::string op, nlohmann::json args) {
    test::AnswerBox box;
    const shell::Caller caller{true, "tandrel://localhost/"};
    // Built before service and op are moved into the call below; the grants are matched before key
    // is moved for the same reason.
    std::string key = "shell:" + service + "|" + op;
    auto grants = authority_.grants.match_grants(key, "main", "main", caller);
    shell::ServiceCall call{.key = std::move(key),
                            .service = std::move(service),
                            .op = std::move(op),
                            .args = std::move(args),
                            .window_label = "main",
                            .caller = caller,
                            .grants = std::move(grants),
                            .app = app_.handle(),
                            .reply = box.reply()};
    shell::route_service_call(host_, std::move(call));
    // Empty when no answer comes in time, which the tests check before they read it.
    return box.wait(5000);
  }

  test::TestApp app_;
  shell::GrantAuthority authority_ = shell::build_grant_authority();
  fs::path folder_;
  std::optional<shell::StoreFiles> stores_;
  // Members are initialised in order of declaration, so authority_ has to stay above this line.
  shell::FsAccess fs_access_{authority_.scopes};
  shell::EventRegistry events_;
  shell::PackageDetails package_;
  FakePlatform platform_;
  shell::ServiceHost host_;
};

// Whatever it is sent, no operation leaves the page's promise waiting.
TEST_F(ServiceTable, EveryOperationAnswersEveryCall) {
  // No arguments, arguments that aren't an object, and one object that offers plausible fields for
  // many operations at once.
  const std::vector<nlohmann::json> arg_sets = {
      nlohmann::json::object(),
      nlohmann::json::array({1}),
      {{"label", "main"},
       {"path", "store.json"},
       {"key", "k"},
       {"value", true},
       {"event", "e"},
       {"eventId", 1},
       {"target", "main"},
       {"name", "n"},
       {"url", "https://example.com/"},
       {"message", "m"},
       {"width", 10},
       {"height", 10},
       {"x", 1},
       {"y", 1},
       {"paths", {"/a", "b"}},
       {"directory", "home"}},
  };
  for (const shell::ServiceEntry& entry : shell::service_table()) {
    for (const nlohmann::json& args : arg_sets) {
      const auto answer = route(std::string(entry.service), std::string(entry.op), args);
      // An error counts as an answer; only silence fails.
      EXPECT_TRUE(answer) << entry.service << "|" << entry.op << " with " << args.dump() << " is not answered";
    }
  }
}

TEST_F(ServiceTable, AnOperationOutsideTheTableIsNotSupported) {
  // Unknown operations of known services, an unknown service and an empty operation all give the
  // same error, which names the key, such as shell:window|fly.
  for (const auto& [service, op] : std::vector<std::pair<std::string, std::string>>{
           {"window", "fly"}, {"credentials", "list"}, {"nothing", "at_all"}, {"app", ""}}) {
    const auto answer = route(service, op, nlohmann::json::object());
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->error, "`shell:" + service + "|" + op + "` is not supported by this shell");
  }
}

// A listener may ask for an event less often; a period outside 1 ms to 60 s is refused.
TEST_F(ServiceTable, ListenTakesAPeriodWithinItsBounds) {
  using Period = shell::EventRegistry::Period;
  // A null period leaves periodMs out of the arguments, which is not the same as sending a null.
  const auto listen = [&](nlohmann::json period) {
    nlohmann::json args = {{"event", "bgm-meter-update"}};
    if (!period.is_null()) args["periodMs"] = std::move(period);
    return route("event", "listen", std::move(args));
  };
  const auto slow = listen(250);
  ASSERT_TRUE(slow && slow->ok);
  // The period passed in is the default for an event whose listener asks for none; the 250 ms
  // asked for above takes its place.
  EXPECT_EQ(events_.delivery_period("bgm-meter-update", Period{100}), Period{250});
  // Just below and just above the bounds, negative, and a number sent as text.
  for (const nlohmann::json& bad :
       {nlohmann::json(0), nlohmann::json(60001), nlohmann::json(-5), nlohmann::json("250")}) {
    const auto answer = listen(bad);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok) << bad.dump();
    EXPECT_NE(answer->error.find("periodMs"), std::string::npos) << answer->error;
  }
  EXPECT_EQ(events_.delivery_period("bgm-meter-update", Period{100}), Period{250});
  const auto often = listen(nullptr);
  ASSERT_TRUE(often && often->ok);
  // One listener without a period brings back the default of 100 ms, although the 250 ms listener
  // was never removed, so the slower request doesn't hold back the faster one.
  EXPECT_EQ(events_.delivery_period("bgm-meter-update", Period{100}), Period{100});
}

// Each granted key reaches an entry instead of falling through.
TEST(ServiceTableKeys, EveryGrantedShellKeyHasAnEntry) {
  const shell::GrantAuthority authority = shell::build_grant_authority();
  std::set<std::string> table_keys, granted;
  for (const auto& entry : shell::service_table()) {
    EXPECT_TRUE(table_keys.insert("shell:" + std::string(entry.service) + "|" + std::string(entry.op)).second)
        << entry.service << "|" << entry.op << " is in the table twice";
  }
  for (const auto& [key, entries] : authority.grants.allowed) {
    if (key.starts_with("shell:")) granted.insert(key);
  }
  for (const auto& key : granted) EXPECT_TRUE(table_keys.contains(key)) << key;
  // The credential and clipboard operations are the only ones outside the grant table.
  std::set<std::string> ungranted;
  for (const auto& key : table_keys) {
    if (!granted.contains(key)) ungranted.insert(key);
  }
  // The sets must be equal, so an entry added without a grant fails here until it gets one or is
  // listed.
  EXPECT_EQ(ungranted,
            (std::set<std::string>{"shell:clipboard|read_text", "shell:credentials|delete", "shell:credentials|get",
                                   "shell:credentials|search", "shell:credentials|set"}));
}

// The credential store's round trips block: they are answered while every
// worker of the run time is held up.
TEST_F(ServiceTable, CredentialCallsAreAnsweredWhileTheRunTimeIsStalled) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Each task blocks one worker, so two are enough only while the run time has no more than two.
  for (int i = 0; i < 2; ++i) boost::asio::post(app_.handle().runtime().executor(), [released] { released.wait(); });
  for (const char* op : {"get", "set", "delete", "search"}) {
    const auto answer = route("credentials", op, {{"name", "obsPassword"}, {"value", "x"}, {"prefix", "obs"}});
    EXPECT_TRUE(answer) << "shell:credentials|" << op << " waits for the run time";
  }
  // Lets the blocked workers go before the fixture takes down the app.
  release.set_value();
}

// The clipboard's text as it is, nothing when it holds no text, and a text
// too big for a form field refused.
TEST_F(ServiceTable, ClipboardTextIsAnsweredWithinItsBound) {
  const std::string unicode = "  https://www.twitch.tv/ぺるも \n";
  struct Case {
    std::optional<std::string> held;
    bool ok;
    nlohmann::json value;
    std::string error;
  };
  // 1 << 20 is 1048576 bytes, exactly 1 MiB: that much is accepted and one byte more is refused.
  const std::string limit(1 << 20, 'k');
  const std::vector<Case> cases = {
      {unicode, true, unicode, ""},
      {std::nullopt, true, nullptr, ""},
      {limit, true, limit, ""},
      {limit + "k", false, nullptr, "the clipboard text is larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    platform_.clipboard = c.held;
    const auto answer = route("clipboard", "read_text", nlohmann::json::object());
    ASSERT_TRUE(answer);
    const std::size_t size = c.held ? c.held->size() : 0;
    EXPECT_EQ(answer->ok, c.ok) << size;
    EXPECT_EQ(answer->value, c.value) << size;
    EXPECT_EQ(answer->error, c.error) << size;
  }
}

// Runs a script in Node.js and returns what it wrote to standard output. The result is empty when
// the file or the process could not be made, or when nothing was printed, and the caller asserts
// that it isn't.
std::string run_node(const std::string& script) {
  char pattern[] = "/tmp/tandrel-page-object-XXXXXX.js";
  // The 3 is the length of .js, which mkstemps keeps at the end. It also creates and opens the
  // file, but the script is written by path, so the descriptor is closed at once.
  const int fd = mkstemps(pattern, 3);
  if (fd < 0) return {};
  close(fd);
  // The temporary stream closes at the end of this statement, so the text is written out before
  // node starts.
  std::ofstream(pattern) << script;
  std::string output;
  if (FILE* node = popen(("node " + std::string(pattern)).c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, node)) output.append(buffer, n);
    pclose(node);
  }
  fs::remove(pattern);
  return output;
}

// The page object's namespaces offer exactly the table's operations.
TEST(ServiceTableKeys, ThePageObjectOffersTheTablesOperations) {
  // Node.js has no window or HTMLAnchorElement of its own; the stubs come first so that the page
  // scripts find them.
  std::string script =
      "globalThis.window = { addEventListener() {}, postMessage() {} };\n"
      "globalThis.HTMLAnchorElement = class {};\n";
  // The newline keeps a script's last line from running into the next script.
  for (std::string_view api : shell::page_api_scripts()) script += std::string(api) + "\n";
  // Collects the properties that are objects, each with its keys; top-level functions are left
  // out.
  script +=
      "const shell = window.__TANDREL__;\n"
      "const out = {};\n"
      "for (const name of Object.keys(shell)) {\n"
      "  if (typeof shell[name] === 'object') out[name] = Object.keys(shell[name]);\n"
      "}\n"
      "process.stdout.write(JSON.stringify(out));\n";
  const std::string output = run_node(script);
  ASSERT_FALSE(output.empty()) << "node did not run the page scripts";
  const nlohmann::json page = nlohmann::json::parse(output);

  // The operations keep the order of the table, while Object.keys gives them in order of
  // definition. The comparison below is of lists, so both orders have to agree.
  std::map<std::string, std::vector<std::string>> table;
  for (const auto& entry : shell::service_table()) table[std::string(entry.service)].push_back(std::string(entry.op));
  // Events have their own functions; credentials, clipboard and resources no namespace.
  const std::set<std::string> without_namespace = {"event", "credentials", "clipboard", "resources"};
  for (const auto& [service, ops] : table) {
    if (without_namespace.contains(service)) continue;
    const std::string name = service == "window_state" ? "windowState" : service;
    // Asserted because page is const, and indexing a const JSON object with a missing key is
    // undefined.
    ASSERT_TRUE(page.contains(name)) << service;
    EXPECT_EQ(page[name].get<std::vector<std::string>>(), ops) << service;
  }
  EXPECT_EQ(page["event"], nlohmann::json({"listen", "emit", "emitTo"}));
}

}  // namespace
