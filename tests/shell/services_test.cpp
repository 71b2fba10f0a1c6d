/*
 * Exercises the store, file, path and window-state services, largely against real files in
 * temporary folders. A test either uses a class directly or builds a ServiceCall with call() and
 * passes it to run_op(), which looks up the handler in the service table and runs it with a
 * ServiceHost holding just the parts that test needs. Handlers answer a value or an error text,
 * and many tests compare the exact text. A restart is played by building a second StoreFiles over
 * the same folder, so that what it answers has come from disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "shell/acl/grant_authority.hpp"
#include "shell/reply_text.hpp"
#include "shell/services/atomic_write.hpp"
#include "shell/services/corrupt_file.hpp"
#include "shell/services/fs_service.hpp"
#include "shell/services/path_service.hpp"
#include "shell/services/service_table.hpp"
#include "shell/services/store_files.hpp"
#include "shell/services/unique_fd.hpp"
#include "shell/services/window_state_file.hpp"
#include "support/fastest_run.hpp"
#include "support/hang_guard.hpp"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so it shows up as a mismatch in the comparison and not as an error here.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Owns one new folder under /tmp for the life of a test and deletes it with all it holds.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/tandrel-test-XXXXXX";
    // mkdtemp writes the chosen letters over the six X's, so the pattern has to be a writable
    // array and not a pointer to a literal.
    path_ = mkdtemp(pattern);
  }
  // remove_all deletes a symbolic link itself and not what it points to, so links planted by a
  // test do not carry the deletion elsewhere.
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Builds a call as the main window would make it. The key joins service and operation, as in
// `shell:store|set`, which is also the form the error texts quote. Without grants given, the call
// carries none.
shell::ServiceCall call(std::string service, std::string op, nlohmann::ordered_json args,
                        std::vector<const shell::GrantEntry*> grants = {}) {
  shell::ServiceCall c;
  // The key is built first, because the next two lines move service and op away.
  c.key = "shell:" + service + "|" + op;
  c.service = std::move(service);
  c.op = std::move(op);
  c.args = std::move(args);
  c.window_label = "main";
  c.caller = {true, "tandrel://localhost/"};
  c.grants = std::move(grants);
  return c;
}

// Runs one operation of the service table on the calling thread.
shell::CommandResult run_op(const shell::ServiceHost& host, shell::ServiceCall c) {
  const shell::ServiceEntry* entry = shell::find_service_op(c.service, c.op);
  // An unknown pair becomes an error result, so a mistyped operation fails the test with its name
  // instead of calling through a null entry.
  if (!entry) return std::unexpected("`" + c.key + "` is not in the service table");
  shell::ServiceArgs args(c, host);
  return entry->handler(args);
}

TEST(StoreFiles, WritesPrettyJsonAtomicallyAndReadsItBack) {
  TempFolder folder;
  shell::StoreFiles stores(folder.path());
  // The file does not exist yet; loading it still succeeds and gives an empty store.
  ASSERT_TRUE(stores.load("settings.json"));
  ASSERT_TRUE(stores.set("settings.json", "obsPort", "4455"));
  ASSERT_TRUE(stores.set("settings.json", "presets", {{"mic", {{"volume", 80}}}}));
  ASSERT_TRUE(stores.save("settings.json"));
  EXPECT_EQ(read(folder.path() / "settings.json"),
            "{\n  \"obsPort\": \"4455\",\n  \"presets\": {\n    \"mic\": {\n      \"volume\": 80\n    }\n  }\n}\n");
  // No load comes before these gets: a fresh object reads the file on first use. An absent key is
  // null, not an error.
  shell::StoreFiles again(folder.path());
  EXPECT_EQ(*again.get("settings.json", "obsPort"), "4455");
  EXPECT_TRUE(again.get("settings.json", "absent")->is_null());
  // One entry means that the save left no temporary file beside settings.json.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// The names in `folder` that begin with `prefix`.
std::vector<fs::path> files_starting(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

// A damaged file would block every later save: its bytes move aside under a
// dated name, one line says where, and the store starts empty and saves.
TEST(StoreFiles, ACorruptFileIsKeptAsideAndSavesWorkAgain) {
  // Four kinds of damage: an object cut short, valid JSON whose top level is an array or a string,
  // and bytes that are not UTF-8.
  for (const char* text : {"{\"a\": 1,", "[1, 2]", "\"text\"", "\xff\xfe"}) {
    TempFolder folder;
    std::ofstream(folder.path() / "settings.json") << text;
    shell::StoreFiles stores(folder.path());
    // Just the load is captured, so the one log line must come from it and not from the later
    // save.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(stores.load("settings.json")) << text;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stores.get("settings.json", "a")->is_null());
    ASSERT_TRUE(stores.set("settings.json", "k", 1));
    ASSERT_TRUE(stores.save("settings.json")) << text;
    EXPECT_EQ(read(folder.path() / "settings.json"), "{\n  \"k\": 1\n}\n");

    // The prefix ends in a dot, so settings.json itself is not counted, while a leftover
    // settings.json.tmp- file would be and would break the count of one.
    const auto aside = files_starting(folder.path(), "settings.json.");
    ASSERT_EQ(aside.size(), 1u) << text;
    // The time is UTC to the second, as in settings.json.corrupt-20261216T121500Z. A first copy
    // has no number after the Z.
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(), std::regex(R"(settings\.json\.corrupt-\d{8}T\d{6}Z)")))
        << aside[0];
    EXPECT_EQ(read(aside[0]), text);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(aside[0].string()), std::string::npos) << log;
  }
}

// Both copies get the same fixed time, so their dated names collide and the second must take the
// suffix -2.
TEST(CorruptFile, AnEarlierCopyIsNeverOverwritten) {
  TempFolder folder;
  const shell::UniqueFd dir(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY));
  const std::time_t at = 1797423300;  // 2026-12-16 12:15:00 UTC
  // Each round writes track.json anew, because keeping it aside moves it away; the last check
  // finds no track.json left.
  for (const std::string text : {"first", "second"}) {
    std::ofstream(folder.path() / "track.json") << text;
    ASSERT_TRUE(shell::keep_corrupt_file_aside(dir.get(), "track.json", at));
  }
  EXPECT_EQ(read(folder.path() / "track.json.corrupt-20261216T121500Z"), "first");
  EXPECT_EQ(read(folder.path() / "track.json.corrupt-20261216T121500Z-2"), "second");
  EXPECT_FALSE(fs::exists(folder.path() / "track.json"));
}

TEST(StoreFiles, NamesStayInsideTheDataFolder) {
  TempFolder folder;
  shell::StoreFiles stores(folder.path());
  for (const char* name : {"", "/etc/passwd", "../x.json", "a/../../x.json"}) {
    EXPECT_FALSE(stores.load(name)) << name;
  }
  // A subfolder is allowed, even one that does not exist yet.
  EXPECT_TRUE(stores.load("sub/x.json"));
}

// Links planted in the data folder lead nowhere: a linked folder or file is
// neither read nor written through, and one planted after a load is not
// followed by the save.
TEST(StoreFiles, NoLinkInsideTheDataFolderIsFollowed) {
  // `outside` plays the place that links lead to; its one file must come through the whole test
  // unchanged.
  TempFolder folder, outside;
  const std::string secret = R"({"secret": 1})";
  std::ofstream(outside.path() / "target.json") << secret;
  fs::create_symlink(outside.path(), folder.path() / "linked");
  fs::create_symlink(outside.path() / "target.json", folder.path() / "settings.json");
  fs::create_directories(folder.path() / "real");
  fs::create_symlink(outside.path(), folder.path() / "real" / "deeper");
  shell::StoreFiles stores(folder.path());
  // A linked folder with a missing and with an existing file, a linked file, and a link one level
  // below a real folder, which shows that each part of the path counts and not just the first.
  for (const char* name : {"linked/x.json", "linked/target.json", "settings.json", "real/deeper/x.json"}) {
    EXPECT_FALSE(stores.load(name)) << name;
    // Set and save refuse too, so a name whose load failed cannot be written by skipping the load.
    EXPECT_FALSE(stores.set(name, "k", 1)) << name;
    EXPECT_FALSE(stores.save(name)) << name;
  }

  // From here the links come after the data is in memory, so the checks made at load time are not
  // enough and the save has to make its own.
  fs::create_directories(folder.path() / "swapped");
  ASSERT_TRUE(stores.set("swapped/x.json", "k", 1));
  ASSERT_TRUE(stores.set("late.json", "k", 1));
  // This removal works only on an empty folder, which holds because set changes memory alone and
  // leaves the disk to save.
  fs::remove(folder.path() / "swapped");
  fs::create_symlink(outside.path(), folder.path() / "swapped");
  fs::create_symlink(outside.path() / "target.json", folder.path() / "late.json");
  // A link in place of a folder stops the save, since the new file would land behind it. A link in
  // place of the file itself is harmless to its target, because the rename replaces the name.
  EXPECT_FALSE(stores.save("swapped/x.json"));
  EXPECT_TRUE(stores.save("late.json"));  // the link itself is replaced
  EXPECT_FALSE(fs::is_symlink(folder.path() / "late.json"));

  EXPECT_EQ(read(outside.path() / "target.json"), secret);
  // Still one entry: neither x.json nor a temporary file was created behind the links.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
  // The refused link stays where it was; it is not treated as a corrupt file and moved aside.
  EXPECT_TRUE(fs::is_symlink(folder.path() / "settings.json"));
}

// The data folder itself may be a link (moved to another disk).
TEST(StoreFiles, TheDataFolderItselfMayBeALink) {
  TempFolder real, holder;
  fs::create_symlink(real.path(), holder.path() / "data");
  shell::StoreFiles stores(holder.path() / "data");
  // The link is accepted for the root alone; `sub` below it is created on the way to the saved
  // file.
  ASSERT_TRUE(stores.set("sub/settings.json", "k", 1));
  ASSERT_TRUE(stores.save("sub/settings.json"));
  EXPECT_EQ(read(real.path() / "sub" / "settings.json"), "{\n  \"k\": 1\n}\n");
}

TEST(StoreService, OperationsOverOneFile) {
  TempFolder folder;
  shell::StoreFiles stores(folder.path());
  // Adds the same path to each call. An empty {} arrives as null, and indexing it with "path"
  // turns it into an object.
  auto run = [&](std::string op, nlohmann::json args) {
    args["path"] = "profiles.json";
    return run_op({.stores = &stores}, call("store", std::move(op), std::move(args)));
  };
  // get_store does not open anything: it answers null until load has run, and the path afterwards.
  EXPECT_TRUE(run("get_store", {})->is_null());
  EXPECT_TRUE(run("load", {})->is_null());
  EXPECT_EQ(*run("get_store", {}), "profiles.json");
  run("set", {{"key", "b"}, {"value", 2}});
  run("set", {{"key", "a"}, {"value", {1}}});
  // "b" was set before "a", so the lists follow the order of setting and not the alphabet; all
  // three list operations agree on it.
  EXPECT_EQ(run("keys", {})->dump(), R"(["b","a"])");
  EXPECT_EQ(run("values", {})->dump(), R"([2,[1]])");
  EXPECT_EQ(run("entries", {})->dump(), R"([["b",2],["a",[1]]])");
  EXPECT_EQ(*run("length", {}), 2);
  EXPECT_EQ(*run("has", {{"key", "a"}}), true);
  // Delete answers whether the key was there, hence true and then false for the same key.
  EXPECT_EQ(*run("delete", {{"key", "a"}}), true);
  EXPECT_EQ(*run("delete", {{"key", "a"}}), false);
  // A wrong type and a missing argument are told apart in the text, and both name the argument and
  // the full command key.
  EXPECT_EQ(run("set", {{"key", 5}}).error(),
            "invalid args `key` for command `shell:store|set`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(run("set", {{"key", "k"}}).error(),
            "invalid args `value` for command `shell:store|set`: command shell:store|set missing required key value");
  run("clear", {});
  EXPECT_EQ(*run("length", {}), 0);
}

// Parses into the ordered type, since a plain nlohmann::json would sort the keys and hide what the
// order tests look for.
nlohmann::ordered_json ordered(std::string_view text) { return nlohmann::ordered_json::parse(text); }

// Keys stay in the order they were first set, nested ones included, through
// the service, a save and a restart; a file written earlier keeps its order.
TEST(StoreFiles, KeysKeepTheOrderTheyWereFirstSetAcrossARestart) {
  TempFolder folder;
  // Neither level is alphabetical: "Chill" comes last and "tracks" stands before "id", so sorting
  // anywhere on the way would change the text.
  const std::string playlists = R"({"Legacy":{"tracks":["b.mp3","a.mp3"],"id":1},"Standby List":{},"Chill":{}})";
  {
    shell::StoreFiles stores(folder.path());
    const auto set = [&](std::string_view args) {
      return run_op({.stores = &stores}, call("store", "set", ordered(args)));
    };
    ASSERT_TRUE(set(R"({"path":"track.json","key":"zeta","value":1})"));
    ASSERT_TRUE(set(R"({"path":"track.json","key":"playlists","value":)" + playlists + "}"));
    ASSERT_TRUE(set(R"({"path":"track.json","key":"alpha","value":2})"));
    // Setting zeta again changes its value to 3 but keeps its first place, giving zeta, playlists,
    // alpha.
    ASSERT_TRUE(set(R"({"path":"track.json","key":"zeta","value":3})"));
    ASSERT_TRUE(stores.save("track.json"));
  }
  shell::StoreFiles again(folder.path());
  const auto run = [&](std::string op, std::string_view args) {
    return run_op({.stores = &again}, call("store", std::move(op), ordered(args)));
  };
  EXPECT_EQ(shell::resolved_reply_text(*run("get", R"({"path":"track.json","key":"playlists"})")),
            R"({"ok":true,"value":)" + playlists + "}");
  EXPECT_EQ(run("keys", R"({"path":"track.json"})")->dump(), R"(["zeta","playlists","alpha"])");
  EXPECT_EQ(again.contents("track.json")->dump(), R"({"zeta":3,"playlists":)" + playlists + R"(,"alpha":2})");

  // `again` has not touched settings.json so far, so the set below reads this text from disk and
  // puts the new key "m" after "z" and "a".
  std::ofstream(folder.path() / "settings.json") << R"({"z": {"y": 1, "b": 2}, "a": 1})";
  ASSERT_TRUE(again.set("settings.json", "m", 0));
  ASSERT_TRUE(again.save("settings.json"));
  shell::StoreFiles third(folder.path());
  EXPECT_EQ(third.contents("settings.json")->dump(), R"({"z":{"y":1,"b":2},"a":1,"m":0})");
}

// The id of a process that has ended.
pid_t ended_process() {
  const pid_t child = fork();
  // _exit skips the exit handlers and stream flushes that the child has inherited from the test
  // program.
  if (child == 0) _exit(0);
  // Without the wait the child would stay a zombie, whose id still names an existing process.
  waitpid(child, nullptr, 0);
  return child;
}

// A save killed before its rename leaves its temporary file; the next run
// removes those of ended processes from each folder it opens, and nothing else.
TEST(StoreFiles, StaleTemporaryFilesAreRemovedWhenTheFolderIsOpened) {
  TempFolder folder;
  fs::create_directories(folder.path() / "sub");
  const std::string ended = std::to_string(ended_process());
  const std::vector<std::pair<fs::path, bool>> cases = {
      {"settings.json.tmp-" + ended + "-12345", false},
      {".window-state.json.tmp-" + ended + "-7", false},
      {"sub/x.json.tmp-" + ended + "-1", false},
      {"settings.json.tmp-" + std::to_string(getpid()) + "-1", true},  // this run's own, perhaps being written
      {"settings.json.tmp-1-5", true},                                 // of a process that runs
      {"notes.tmp-" + ended, true},
      {"settings.json.tmp-x-1", true},
  };
  for (const auto& [name, kept] : cases) std::ofstream(folder.path() / name) << "{";
  // The name fits the pattern and the process has ended, but this is a link and not a regular
  // file, so it stays.
  fs::create_symlink(folder.path() / "sub", folder.path() / ("linked.tmp-" + ended + "-2"));
  shell::StoreFiles stores(folder.path());
  ASSERT_TRUE(stores.load("settings.json"));
  // Opening the top folder does not clean `sub`; loading a file in there does.
  ASSERT_TRUE(stores.load("sub/x.json"));
  for (const auto& [name, kept] : cases) EXPECT_EQ(fs::exists(folder.path() / name), kept) << name;
  EXPECT_TRUE(fs::is_symlink(folder.path() / ("linked.tmp-" + ended + "-2")));
  // The "{" in the temporary files is never taken for store data: settings.json itself does not
  // exist, so its store is empty.
  EXPECT_TRUE(stores.contents("settings.json")->empty());
}

// No name or path that a service takes may hold a control character: a NUL
// would cut the name short where the system reads it.
TEST(ServiceArgs, NamesAndPathsWithControlCharactersAreRefused) {
  TempFolder folder;
  shell::StoreFiles stores(folder.path());
  shell::ScopeTable scopes;
  shell::FsAccess access(scopes);
  // The folder is picked so that the file operations are not refused for lack of access; the
  // control character must be the reason.
  access.remember_pick(folder.path());
  const shell::ServiceHost host{.stores = &stores, .fs_access = &access};
  const std::string inside = (folder.path() / "settings.json").string();
  // The length of 16 is needed because the literal holds a NUL, at which the plain constructor
  // would stop after "settings.json". The last name holds U+0085, a control character that takes
  // two bytes in UTF-8.
  const std::vector<std::string> names = {std::string("settings.json\0.x", 16), "a\nb.json", "tab\t.json",
                                          "del\x7f.json", "c1\xc2\x85.json"};
  const std::string refusal = "control characters are not allowed in a name or path";
  for (const std::string& name : names) {
    const std::vector<std::tuple<std::string, std::string, nlohmann::ordered_json, std::string>> cases = {
        {"store", "load", {{"path", name}}, "path"},
        {"store", "set", {{"path", name}, {"key", "k"}, {"value", 1}}, "path"},
        {"fs", "read_text_file", {{"path", inside + name}}, "path"},
        {"fs", "exists", {{"path", inside + name}}, "path"},
        {"path", "join", {{"paths", {"/a", name}}}, "paths"},
        {"path", "basename", {{"path", name}}, "path"},
    };
    // One table covers single paths and a list of paths; the error names the argument at fault,
    // `paths` for join.
    for (const auto& [service, op, args, key] : cases) {
      const auto result = run_op(host, call(service, op, args));
      ASSERT_FALSE(result) << service << "|" << op << " " << name;
      EXPECT_EQ(result.error(),
                "invalid args `" + key + "` for command `shell:" + service + "|" + op + "`: " + refusal);
    }
    // StoreFiles makes the check itself as well, in its own words, for callers that do not come
    // through the service arguments.
    EXPECT_EQ(stores.load(name).error(), "invalid store path `" + name + "`: holds a control character");
  }
  // Refused names leave no trace, not even a file under the part before the NUL.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

// The text of a settings.json whose mixer presets hold `scenes` members,
// each `member`.
std::string settings_of(std::size_t scenes, std::string_view member) {
  std::string text = "{\n  \"mixerPresets\": {";
  for (std::size_t i = 0; i < scenes; ++i) {
    // The comma goes before each member but the first, so the last has none after it and the text
    // stays valid JSON.
    text += (i > 0 ? ",\n    \"scene " : "\n    \"scene ") + std::to_string(i) + "\": ";
    text += member;
  }
  return text + "\n  }\n}\n";
}

// Opening is linear in the file: 100,000 scenes of presets cost a small
// multiple of 100,000 numbers (a reader that copies or searches per member
// spends minutes on them).
TEST(StoreFiles, AFileOfManyObjectsOpensInTimeLinearInItsSize) {
  TempFolder folder;
  std::ofstream(folder.path() / "scenes.json") << settings_of(100'000, R"({"mic": {"volume": 80}})");
  std::ofstream(folder.path() / "numbers.json") << settings_of(100'000, "80");
  // Makes the work to be timed. Each run builds its own StoreFiles, so no run profits from a file
  // already loaded, and the size check proves that all members were read.
  const auto open = [&](const char* name) {
    return [&folder, name] {
      shell::StoreFiles stores(folder.path());
      ASSERT_TRUE(stores.load(name));
      ASSERT_EQ(stores.get(name, "mixerPresets")->size(), 100'000u);
    };
  };
  // Comparing two files of equal member count cancels out the speed of the machine; the fastest of
  // three runs each dampens chance delays.
  const double ratio =
      test::fastest_run_seconds(3, open("scenes.json")) / test::fastest_run_seconds(3, open("numbers.json"));
  EXPECT_LT(ratio, 20.0) << "scenes opened " << ratio << " times slower than numbers";
}

// Kills a writer at random moments: the file always holds one whole version.
TEST(AtomicWrite, KilledWritersNeverLeaveATornFile) {
  TempFolder folder;
  const fs::path file = folder.path() / "settings.json";
  // The versions differ in both letter and length, so a mixture, a short file or an empty one
  // equals neither.
  const std::string a(200'000, 'a'), b(300'000, 'b');
  // A whole version exists before the first kill, so even a child killed before it writes anything
  // leaves a readable file.
  ASSERT_TRUE(shell::write_file_atomically(file, a));
  // The fixed seed repeats the same delays in each run, though the moment each kill hits still
  // depends on scheduling.
  std::mt19937 rng(7);
  for (int round = 0; round < 1000; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child writes b, a, b and so on until it is killed; the endless loop also keeps it from
      // returning into the test code.
      for (int i = 0;; ++i) (void)shell::write_file_atomically(file, i % 2 ? a : b);
    }
    // Between 0 and 1500 microseconds, so that kills can fall before, during and between writes.
    usleep(std::uniform_int_distribution<int>(0, 1500)(rng));
    kill(child, SIGKILL);
    // Once the child is reaped nothing writes any more, so the read below sees a settled file.
    waitpid(child, nullptr, 0);
    const std::string now = read(file);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

TEST(FsAccess, ScopedGrantsPicksAndNothingElse) {
  TempFolder folder;
  fs::create_directories(folder.path() / "picked" / "inner");
  // Mixed line endings and no newline at the end, for the line reader further down.
  std::ofstream(folder.path() / "picked" / "inner" / "f.txt") << "one\r\ntwo\nthree";
  std::ofstream(folder.path() / "other.txt") << "secret";
  fs::create_symlink(folder.path() / "other.txt", folder.path() / "picked" / "link.txt");
  const shell::GrantAuthority authority = shell::build_grant_authority();
  shell::FsAccess access(authority.scopes);
  auto run = [&](const std::string& op, const fs::path& path) {
    // Takes the grants that the built authority gives the main window for this operation, so the
    // outcome depends on the operation as well as on the path.
    const auto grants = authority.grants.match_grants("shell:fs|" + op, "main", "main", {true, "tandrel://localhost/"});
    return run_op({.fs_access = &access}, call("fs", op, {{"path", path.string()}}, grants));
  };
  // read_dir and read_file are granted here without a pick, while read_text_file on the same tree
  // is not.
  EXPECT_TRUE(run("read_dir", folder.path()));
  EXPECT_TRUE(run("read_file", folder.path() / "other.txt"));
  EXPECT_FALSE(run("read_text_file", folder.path() / "picked" / "inner" / "f.txt"));
  EXPECT_FALSE(run("read_dir", "relative"));
  // A pick covers what lies below it, here two levels down.
  access.remember_pick(folder.path() / "picked");
  // The carriage return goes with the line break, and the last line counts without one.
  EXPECT_EQ(*run("read_text_file_lines", folder.path() / "picked" / "inner" / "f.txt"),
            nlohmann::json({"one", "two", "three"}));
  // Below a pick a missing file is an answer, false, and not an error.
  EXPECT_EQ(*run("exists", folder.path() / "picked" / "nothing"), false);
  // Neither ".." nor a link leads out of a pick.
  EXPECT_EQ(run("read_text_file", folder.path() / "picked" / ".." / "other.txt").error(),
            "forbidden path: " + (folder.path() / "picked" / ".." / "other.txt").string());
  // The link lies inside the pick but leads to other.txt outside it, and it is the target that
  // counts.
  EXPECT_FALSE(run("read_text_file", folder.path() / "picked" / "link.txt"));
  EXPECT_FALSE(run("read_text_file", folder.path() / "picked-sibling.txt"));
}

// The service as the page reaches it, with every path picked.
class FsReads : public ::testing::Test {
 protected:
  // Picks the path before each call, so a refusal in these tests comes from reading the file and
  // not from missing access.
  shell::CommandResult run(const std::string& op, const fs::path& path) {
    access.remember_pick(path);
    return run_op({.fs_access = &access}, call("fs", op, {{"path", path.string()}}));
  }

  // Declared before `access`, which is built from it; members are constructed in this order.
  shell::ScopeTable scopes;
  shell::FsAccess access{scopes};
  TempFolder folder;
};

TEST_F(FsReads, AFifoADeviceOrAFileOverItsBoundIsRefused) {
  // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends, so
  // a careless read would hang here.
  const test::TempFifo fifo;
  const fs::path over = folder.path() / "over.bin";
  std::ofstream(over, std::ios::binary);
  // One byte over the text bound: 64 * 1024 * 1024 is 67108864. Growing an empty file spares the
  // test from writing the bytes.
  fs::resize_file(over, 64 * 1024 * 1024 + 1);
  const fs::path over_binary = folder.path() / "over-binary.bin";
  std::ofstream(over_binary, std::ios::binary);
  // 4194305 bytes, one over the bound of read_file and far below that of the text reads.
  fs::resize_file(over_binary, 4 * 1024 * 1024 + 1);
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {fifo.path(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/urandom", "not a regular file"},
      {over, "larger than 67108864 bytes"},
  };
  for (const char* op : {"read_file", "read_text_file", "read_text_file_lines"}) {
    for (const auto& [path, reason] : cases) {
      std::string expected = reason;
      // The same file breaks both bounds, so the message tells which one the operation applies.
      if (path == over && std::string_view(op) == "read_file") expected = "larger than 4194304 bytes";
      // The read runs on a thread of its own, so a hang fails the next line after ten seconds
      // instead of stopping the test program.
      const auto result = test::returns_within(std::chrono::seconds(10), [this, op, path] { return run(op, path); });
      ASSERT_TRUE(result) << op << " " << path << " hangs";
      ASSERT_FALSE(*result) << op << " " << path;
      EXPECT_EQ(result->error(), "cannot read " + path.string() + ": " + expected) << op;
    }
  }
  // The bytes' read has the lower bound; the text reads take the same file.
  EXPECT_EQ(run("read_file", over_binary).error(),
            "cannot read " + over_binary.string() + ": larger than 4194304 bytes");
  EXPECT_TRUE(run("read_text_file", over_binary));
  // For a file that is not there the message ends with the path and gives no reason.
  EXPECT_EQ(run("read_file", folder.path() / "missing").error(), "cannot read " + (folder.path() / "missing").string());
}

TEST_F(FsReads, ReadFileAnswersTheBytesAsTheArrayOfTheirValues) {
  // The length is given because the first byte is a NUL. The rest covers the edges of ASCII, two
  // bytes that are not valid UTF-8, and characters that JSON text would escape.
  const std::string bytes("\x00\x7f\x80\xff{\"}\n", 8);
  std::ofstream(folder.path() / "bytes.bin", std::ios::binary) << bytes;
  const auto result = run("read_file", folder.path() / "bytes.bin");
  ASSERT_TRUE(result) << result.error();
  // Bytes count as unsigned, so \xff is 255 and not -1.
  EXPECT_EQ(shell::resolved_reply_text(*result), R"({"ok":true,"value":[0,127,128,255,123,34,125,10]})");
  // As text, \x80 and \xff each become U+FFFD, three bytes long: 6 valid bytes plus 2 times 3 make
  // 12.
  EXPECT_EQ(*run("read_text_file", folder.path() / "bytes.bin"),
            std::string("\x00\x7f\xef\xbf\xbd\xef\xbf\xbd{\"}\n", 12));
}

// The highest resident size so far, which Linux reports in KiB. It never falls, so a difference of
// two readings is the growth of the peak.
long peak_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(FsReads, ReadFileOfItsLargestFileStaysWithinEightBytesPerByte) {
  constexpr std::size_t kSize = 4 * 1024 * 1024;
  std::string bytes(kSize, '\0');
  // Cycles through the values 0 to 250, over half of them three digits long, so the JSON text is
  // near its longest form.
  for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  std::ofstream(folder.path() / "big.bin", std::ios::binary) << bytes;
  // Assigning a new string gives the 4 MiB buffer back, where clear() would keep it.
  bytes = std::string();
  const long before = peak_resident_kib();
  std::size_t text_size = 0;
  {
    auto result = run("read_file", folder.path() / "big.bin");
    ASSERT_TRUE(result) << result.error();
    // The result is moved in, so the reply text can be built without a second copy of the value
    // being kept here.
    text_size = shell::resolved_reply_text(std::move(*result)).size();
  }
  // Shows that the whole array was written out: digits and comma average about 3.6 characters per
  // byte here.
  EXPECT_GT(text_size, 3 * kSize);
  const long grown_bytes = (peak_resident_kib() - before) * 1024;
  // The bound is 8 * 4194304 = 33554432 bytes for the value and its text together.
  EXPECT_LT(grown_bytes, static_cast<long>(8 * kSize)) << "peak grew by " << grown_bytes / 1'000'000 << " MB";
}

TEST(PathService, Arithmetic) {
  auto run = [](std::string op, nlohmann::json args) {
    // Path operations need no store or file access, just the identifier that names the app's own
    // folder.
    return run_op({.identifier = "com.pelmo.tandrel"}, call("path", std::move(op), std::move(args)));
  };
  EXPECT_EQ(*run("basename", {{"path", "/music/intro/song.mp3"}}), "song.mp3");
  EXPECT_EQ(*run("basename", {{"path", "/music/intro/song.mp3"}, {"ext", ".mp3"}}), "song");
  EXPECT_EQ(*run("dirname", {{"path", "/music/intro/song.mp3"}}), "/music/intro");
  // The extension comes without its dot, and a name without one gives an empty string, not an
  // error.
  EXPECT_EQ(*run("extname", {{"path", "/music/intro/song.mp3"}}), "mp3");
  EXPECT_EQ(*run("extname", {{"path", "/music/README"}}), "");
  EXPECT_EQ(*run("is_absolute", {{"path", "music"}}), false);
  EXPECT_EQ(*run("join", {{"paths", {"/music", "intro", "a.mp3"}}}), "/music/intro/a.mp3");
  // Works on the text alone: "." goes, "intro/.." cancels out, and the trailing slash is dropped.
  EXPECT_EQ(*run("normalize", {{"path", "/music/./intro/../outro/"}}), "/music/outro");
  const auto data = run("resolve_directory", {{"directory", "appData"}});
  ASSERT_TRUE(data);
  // The start of the path depends on the user's environment, so just the end is compared.
  EXPECT_TRUE(data->get<std::string>().ends_with("/com.pelmo.tandrel"));
  EXPECT_EQ(run("resolve_directory", {{"directory", "nowhere"}}).error(), "unknown base folder `nowhere`");
  EXPECT_FALSE(run("join", {{"paths", {1}}}));
}

TEST(WindowStateFile, RoundTripsAndIgnoresJunk) {
  shell::SavedWindowStates states;
  states["main"] = {720, 1280, 30, 40, 30, 40, true, true, false, false};
  EXPECT_EQ(shell::parse_window_states(shell::serialize_window_states(states)), states);
  // Unreadable text and a top level that is not an object both give no windows instead of an
  // error.
  EXPECT_TRUE(shell::parse_window_states("not json").empty());
  EXPECT_TRUE(shell::parse_window_states("[1]").empty());
  // Damage is dropped piece by piece: "bad" is no object and vanishes, while "main" keeps its
  // width and its unusable x falls back to 0.
  const auto partial = shell::parse_window_states(R"({"main": {"width": 500, "x": "no"}, "bad": 3})");
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial.at("main").width, 500);
  EXPECT_EQ(partial.at("main").x, 0);
}

// Windows stay in the order they were first saved, the file's own order
// when it was written earlier.
TEST(WindowStateFile, KeepsTheOrderOfTheWindows) {
  // A sorted map would put "main" first, so this order shows that the file's own is kept.
  const auto states =
      shell::parse_window_states(R"({"youtube-chat-monitor": {"width": 400}, "main": {"width": 1080}})");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states.begin()->first, "youtube-chat-monitor");
  const std::string text = shell::serialize_window_states(states);
  EXPECT_LT(text.find("youtube-chat-monitor"), text.find("main")) << text;
  EXPECT_LT(text.find("width"), text.find("height")) << text;
}

// The four marks are hyphen, colon, slash and underscore.
TEST(EventNames, LettersDigitsAndFourMarks) {
  for (const char* ok : {"chat-json-received", "window:moved", "a/b_c", "X9"})
    EXPECT_TRUE(shell::is_valid_event_name(ok));
  // Refused are the empty name, a space, a dot, a letter outside ASCII and a trailing newline.
  for (const char* bad : {"", "a b", "a.b", "é", "a\n"}) EXPECT_FALSE(shell::is_valid_event_name(bad));
}

}  // namespace
