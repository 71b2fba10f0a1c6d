# Top-level entry points. `make run` and `make test` do all the set-up on a
# Debian 12 machine (run as root or with sudo); ./make.sh first installs make.
BUILD ?= build
JOBS ?= $(shell nproc)
# The package set of tools/install-deps.sh: the app alone, or everything the tests call.
DEPS_SET ?= run
test bench: DEPS_SET = test

.PHONY: all deps page native run test test-native test-page test-e2e bench format clean FORCE

all: native

deps:
	./tools/install-deps.sh $(DEPS_SET)

# The Node the modules were installed with, rewritten only when it changes:
# native add-ons fetched under one Node are missing under another.
page/node_modules/.node-version: FORCE | deps
	@mkdir -p $(@D)
	@node --version | cmp -s - $@ || node --version >$@

# npm ci only when the lock file or Node changed since the last install.
page/node_modules/.installed: page/package-lock.json page/node_modules/.node-version | deps
	cd page && npm ci --no-audit --no-fund
	node --version >page/node_modules/.node-version
	touch $@

page: deps page/node_modules/.installed
	cd page && npm run build

native: page
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: native
	./$(BUILD)/src/tandrel

# All three kinds run whatever an earlier one gave; tests/run_all.sh closes
# with one line per kind and fails at the end when any kind failed.
test: native
	BUILD_DIR=$(abspath $(BUILD)) JOBS=$(JOBS) tests/run_all.sh

test-native:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The page's layout is checked like clang-format's for C++: `make format` mends it.
# The page's commands are held against the table the native build wrote.
test-page:
	cd page && npm run format:check && TANDREL_COMMAND_TABLE=$(abspath $(BUILD))/command_table.json npm test

test-e2e:
	BUILD_DIR=$(abspath $(BUILD)) tests/e2e/run.sh

# Builds only when a benchmark program is missing; writes only below the
# build folder and temporary folders. The runs that start the app do so in a
# network of their own (bench/with_display.sh), so they can run beside others.
# Each benchmark notes its figures in the results file and bench/lib/run.mjs
# how it ended; the summary at the end has one line per goal. BENCH_SKIP or
# BENCH_ONLY (names as below) leave benchmarks out.
BENCH_PROGRAMS = src/tandrel-bench bench/bare-webview bench/chat/privmsg_bench bench/chat/relay_bench_server \
	bench/chat/relay_load bench/chat/relay_app_bench tests/e2e/tools/x_close_windows src/tandrel-automation \
	bench/audio/engine_player bench/audio/audio_bench
bench: export BUILD_DIR = $(abspath $(BUILD))
bench: export BENCH_RESULTS = $(abspath $(BUILD))/bench/results.jsonl
bench: BENCH = node bench/lib/run.mjs
bench:
	@for p in $(BENCH_PROGRAMS); do [ -x $(BUILD)/$$p ] || { $(MAKE) native; break; }; done
	@mkdir -p $(dir $(BENCH_RESULTS)) && : >$(BENCH_RESULTS)
	$(BENCH) startup bench/startup.sh
	$(BENCH) idle bench/idle.sh
	$(BENCH) browse bench/music/browse.sh
	$(BENCH) playing bench/music/playing.sh
	$(BENCH) against_ffplay bench/music/against_ffplay.sh
	$(BENCH) player bench/player/run.sh
	$(BENCH) heard bench/heard/run.sh
	$(BENCH) mixer bench/mixer/meters.sh
	$(BENCH) chat bench/chat/run.sh
	$(BENCH) chat_view bench/chat_view/run.sh
	$(BENCH) audio $(BUILD_DIR)/bench/audio/audio_bench
	@node bench/lib/summary.mjs $(BENCH_RESULTS)

format:
	find src tests tools bench -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i
	cd page && npm run format

clean:
	rm -rf $(BUILD) page/dist
