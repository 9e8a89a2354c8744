# Convenience front door; CMake does the work. Each target first checks the Debian packages
# it needs (tools/packages.txt), then builds in a tree of its own, so that switching
# between them rebuilds nothing.
JOBS ?= $(shell nproc)
SAMPLE ?= samples/SUNSET.GIF
PREFIX ?= /usr/local
DESTDIR ?=

BUILD := build
TEST_BUILD := build-test
BENCH_BUILD := build-bench

# $(call packages,GROUP...): stop unless the packages of these groups are installed.
packages = @tools/ensure-packages.sh $(1)
# $(call configure,DIR,OPTIONS): (re)configure a build tree with its options, which costs
# a tenth of a second when nothing changed and mends a tree configured otherwise.
configure = @cmake -S . -B $(1) $(2) >/dev/null
MAKEFLAGS += --no-print-directory

.PHONY: all velmo run test bench fuzz web web-run install uninstall clean

all: velmo

# The program, optimised, without the test suite.
velmo:
	$(call packages,build run)
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DVELMO_SANITIZE=OFF -DVELMO_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target velmo

# Show a picture: its directory is drive C:, the display is the best one available.
run: velmo
	$(BUILD)/velmo --mount=C:$(abspath $(dir $(SAMPLE))) $(notdir $(SAMPLE))

# Build everything with AddressSanitizer and UndefinedBehaviorSanitizer and run every
# test, in random order.
test:
	$(call packages,build run test)
	$(call configure,$(TEST_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_SANITIZE=ON -DVELMO_TESTS=ON -DVELMO_CHECK_WRITE_PATH=ON)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --schedule-random --timeout 600
	@if fuzz/run.sh --check; then FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) fuzz/run.sh; \
	else echo "fuzz smoke run skipped: clang cannot build libFuzzer programs here"; fi

# Every fuzz target at once for FUZZ_SECONDS, FUZZ_WORKERS processes each (fuzz/run.sh).
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 20
fuzz:
	$(call packages,build run test)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

bench:
	$(call packages,build bench)
	$(call configure,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DVELMO_SANITIZE=OFF -DVELMO_BENCH=ON -DVELMO_TESTS=OFF)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	for b in $(BENCH_BUILD)/*_bench; do $$b; done

# The web page in build-web/: the program and the emulated PC compiled to WebAssembly by
# Debian's Emscripten. Its em++ runs node, which finds Debian's JavaScript modules only
# through NODE_PATH; emcmake is left out because it hands CMake a node option that current
# node refuses.
WEB_BUILD := build-web
WEB_PORT ?= 8000
web_env := NODE_PATH=/usr/share/nodejs

web:
	$(call packages,web)
	@$(web_env) cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMO_TESTS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake >/dev/null
	$(web_env) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the page on this machine only.
web-run: web
	@echo "Velmo's page: http://localhost:$(WEB_PORT)/  (Ctrl-C stops the server)"
	cd $(WEB_BUILD) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# What install puts under $(DESTDIR)$(PREFIX) and uninstall takes away again: the program,
# the displays module it loads from ../lib/velmo, the manual page (its paths made
# PREFIX's) and the samples.
bindir := $(DESTDIR)$(PREFIX)/bin
moduledir := $(DESTDIR)$(PREFIX)/lib/velmo
man1dir := $(DESTDIR)$(PREFIX)/share/man/man1
sampledir := $(DESTDIR)$(PREFIX)/share/velmo/samples
samples := $(notdir $(wildcard samples/*.GIF))

install: velmo
	install -D -m 755 $(BUILD)/velmo $(bindir)/velmo
	install -D -m 644 $(BUILD)/velmo-displays.so $(moduledir)/velmo-displays.so
	install -d $(man1dir)
	sed 's|/usr/local/|$(PREFIX)/|g' doc/velmo.1 >$(man1dir)/velmo.1
	install -D -m 644 -t $(sampledir) $(addprefix samples/,$(samples))

uninstall:
	rm -f $(bindir)/velmo $(moduledir)/velmo-displays.so $(man1dir)/velmo.1 $(addprefix $(sampledir)/,$(samples))
	rmdir --ignore-fail-on-non-empty $(moduledir) $(sampledir) $(dir $(sampledir))

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(WEB_BUILD) build-fuzz
